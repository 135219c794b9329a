// The in-memory toolkit: docking, tab order, events and the open dialog.
#include <gtest/gtest.h>

#include <tuple>

#include "ui/Components.h"
#include "ui/headless/Headless.h"

namespace {

using namespace ui;

struct Rect { Integer left, top, width, height; };
Rect BoundsOf(const TControl& c) { return {c.Left(), c.Top(), c.Width(), c.Height()}; }
bool operator==(const Rect& a, const Rect& b) {
  return a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height;
}
std::ostream& operator<<(std::ostream& os, const Rect& r) {
  return os << r.left << "," << r.top << " " << r.width << "x" << r.height;
}

TEST(Layout, DockedPanelsAndLabelsFillTheClientAreaInCreationOrder) {
  TForm form;
  TPanel bottom(&form), rest(&form);
  bottom.SetBounds(0, 0, 10, 41);
  bottom.SetAlign(TAlign::alBottom);
  rest.SetAlign(TAlign::alClient);
  TLabel head(&rest), foot(&rest);
  head.SetBounds(0, 0, 5, 16);
  head.SetAlign(TAlign::alTop);
  foot.SetBounds(0, 0, 5, 16);
  foot.SetAlign(TAlign::alBottom);
  form.SetClientSize(478, 348);  // docked children follow a later resize too

  EXPECT_EQ(BoundsOf(bottom), (Rect{0, 307, 478, 41}));
  EXPECT_EQ(BoundsOf(rest), (Rect{0, 0, 478, 307}));
  // A panel's one-pixel bevel insets its docked children.
  EXPECT_EQ(BoundsOf(head), (Rect{1, 1, 476, 16}));
  EXPECT_EQ(BoundsOf(foot), (Rect{1, 290, 476, 16}));

  // A hidden docked control gives its room to the others.
  bottom.SetVisible(false);
  EXPECT_EQ(BoundsOf(rest), (Rect{0, 0, 478, 348}));
}

TEST(Layout, TabOrderCountsWindowedSiblingsAndSortsStably) {
  TForm form;
  TButton a(&form);
  TLabel label(&form);  // no window, no tab order of its own
  TEdit b(&form);
  TButton c(&form);
  EXPECT_EQ(a.TabOrder(), 0);
  EXPECT_EQ(b.TabOrder(), 1);
  EXPECT_EQ(c.TabOrder(), 2);
  c.SetTabOrder(0);
  std::vector<TControl*> order = form.TabOrdered();
  ASSERT_EQ(order.size(), 4u);
  EXPECT_EQ(order[0], &a);  // equal numbers keep creation order
  EXPECT_EQ(order[1], &label);
  EXPECT_EQ(order[2], &c);
  EXPECT_EQ(order[3], &b);
  EXPECT_TRUE(b.TabStop());
  EXPECT_FALSE(label.TabStop());
}

TEST(Lifetime, ChildAndParentMayDieInEitherOrder) {
  auto form = std::make_unique<TForm>();
  auto panel = std::make_unique<TPanel>(form.get());
  auto early = std::make_unique<TButton>(panel.get());
  auto late = std::make_unique<TButton>(panel.get());
  early.reset();
  EXPECT_EQ(panel->Controls().size(), 1u);
  panel.reset();  // the child outlives its parent
  EXPECT_EQ(late->Parent(), nullptr);
  late.reset();
  EXPECT_TRUE(form->Controls().empty());
}

TEST(Form, ShowRunsOnShowOnceAndCloseEndsTheForm) {
  TForm form;
  int shown = 0, closed = 0;
  form.OnShow = [&](TObject* sender) {
    EXPECT_EQ(sender, &form);
    ++shown;
  };
  form.OnClose = [&](TObject*, TCloseAction& action) {
    EXPECT_EQ(action, TCloseAction::caHide);
    ++closed;
  };
  TApplication app;
  app.Initialize();
  app.Run(form);
  form.Show();
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(form.Showing());
  form.Close();
  form.Close();
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(form.Showing());
  EXPECT_TRUE(form.Closed());
}

TEST(Form, CloseAnsweredWithCaNoneKeepsTheFormOpen) {
  TForm form;
  form.OnClose = [](TObject*, TCloseAction& action) { action = TCloseAction::caNone; };
  form.Show();
  form.Close();
  EXPECT_TRUE(form.Showing());
  EXPECT_FALSE(form.Closed());
}

TEST(Controls, ButtonClickRunsOnClickOnlyWhenEnabled) {
  TForm form;
  TButton button(&form);
  TObject* sender = nullptr;
  int clicks = 0;
  button.OnClick = [&](TObject* s) { sender = s, ++clicks; };
  button.Click();
  button.SetEnabled(false);
  button.Click();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(sender, &button);
}

TEST(Controls, GridKeepsAtLeastOneCellAndAnswersEmptyOutside) {
  TForm form;
  TStringGrid grid(&form);
  EXPECT_EQ(grid.ColCount(), 1);
  EXPECT_EQ(grid.RowCount(), 1);
  EXPECT_EQ(grid.Cell(0, 0), u"");
  grid.SetTable(3, 2, {u"a", u"b", u"", u"1", u"2", u"3"});
  EXPECT_EQ(grid.Cell(1, 0), u"b");
  EXPECT_EQ(grid.Cell(2, 1), u"3");
  EXPECT_EQ(grid.Cell(3, 0), u"");
  EXPECT_EQ(grid.Cell(-1, 0), u"");
  EXPECT_EQ(grid.Cell(0, 2), u"");
  grid.SetTable(2, 2, {u"x"});  // short list: the missing cells are empty
  EXPECT_EQ(grid.Cell(0, 0), u"x");
  EXPECT_EQ(grid.Cell(1, 1), u"");
  grid.SetTable(0, 0, {});
  EXPECT_EQ(grid.ColCount(), 1);
  EXPECT_EQ(grid.RowCount(), 1);
}

TEST(Controls, GridReadsCellsWhereTheOwnerKeepsThem) {
  TForm form;
  TStringGrid grid(&form);
  std::vector<String> table{u"a", u"b", u"c", u"d"};  // 2 x 2, row-major
  std::vector<std::pair<Integer, Integer>> asked;
  grid.SetCells(2, 2, [&](Integer c, Integer r) -> std::u16string_view {
    asked.emplace_back(c, r);
    return table[static_cast<size_t>(r * 2 + c)];
  });
  table[3] = u"changed";  // no copy was taken
  EXPECT_EQ(grid.Cell(1, 1), u"changed");
  // Outside the table the owner is not asked.
  EXPECT_EQ(grid.Cell(2, 0), u"");
  EXPECT_EQ(grid.Cell(0, -1), u"");
  EXPECT_EQ(asked, (std::vector<std::pair<Integer, Integer>>{{1, 1}}));
}

// Merged ranges the grid shows: only those inside the table, of more than
// one cell, overlapping none before them; a new table clears them.
TEST(Controls, GridMergedRangesAndLineBreaks) {
  TForm form;
  TStringGrid grid(&form);
  grid.SetTable(4, 5, {});
  using M = TStringGrid::Merged;
  grid.SetMerged({{0, 3, 2, 1},   // kept
                  {0, 0, 4, 1},   // kept, comes first by row
                  {1, 0, 1, 2},   // overlaps the range left of it on its row: not merged
                  {3, 3, 1, 1},   // a single cell: no range
                  {2, 4, 5, 3},   // cut at the table's edge
                  {-1, 1, 2, 1}}); // outside the table
  const std::vector<M> got = grid.MergedRanges();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(std::make_tuple(got[0].Col, got[0].Row, got[0].Cols, got[0].Rows), std::make_tuple(0, 0, 4, 1));
  EXPECT_EQ(std::make_tuple(got[1].Col, got[1].Row, got[1].Cols, got[1].Rows), std::make_tuple(0, 3, 2, 1));
  EXPECT_EQ(std::make_tuple(got[2].Col, got[2].Row, got[2].Cols, got[2].Rows), std::make_tuple(2, 4, 2, 1));
  grid.SetTable(2, 2, {});
  EXPECT_TRUE(grid.MergedRanges().empty());

  EXPECT_EQ(TStringGrid::ShownText(u"空調機\n天井形"), u"空調機\u2193天井形");
  EXPECT_EQ(TStringGrid::ShownText(u"a\r\nb\n"), u"a\u2193b\u2193");
  EXPECT_EQ(TStringGrid::ShownText(u"plain"), u"plain");
}

TEST(OpenDialog, AnswersComeFromTheTestAndCancelLeavesTheFileName) {
  TForm form;
  TOpenDialog dialog(&form);
  dialog.SetFileName(u"old.txt");
  headless::SetDialogAnswer(nullptr);
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(dialog.FileName(), u"old.txt");

  String seenDir;
  headless::SetDialogAnswer([&](const TOpenDialog& d) -> std::optional<String> {
    seenDir = d.InitialDir();
    return u"C:\\t\\表.csv";
  });
  dialog.SetInitialDir(u"C:\\t\\");
  EXPECT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.FileName(), u"C:\\t\\表.csv");
  EXPECT_EQ(seenDir, u"C:\\t\\");

  headless::SetDialogAnswer([](const TOpenDialog&) { return std::optional<String>(); });
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(dialog.FileName(), u"C:\\t\\表.csv");
  headless::SetDialogAnswer(nullptr);
}

}  // namespace
