// Properties and layout shared by every backend; the backend hears of each change
// through detail::Changed.
#include <algorithm>

#include "ui/Backend.h"

namespace ui {

using detail::Changed;
using detail::What;

namespace {

// Gives a control its place without asking its parent to lay out again.
void Place(TControl& c, Integer left, Integer top, Integer width, Integer height);

}  // namespace

// The parent holds a plain pointer and never deletes its children, so whoever creates a control
// also destroys it. Appending keeps children_ in creation order, which docking and equal tab
// numbers depend on.
TControl::TControl(TWinControl* parent) : parent_(parent) {
  if (parent_) parent_->children_.push_back(this);
}

TControl::~TControl() {
  // This hold on the backend's window is dropped first, while the link to the parent is still in
  // place.
  peer_.reset();
  if (parent_) {
    auto& list = parent_->children_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
}

// Climbs to the topmost ancestor and gives nullptr when that is not a form, as happens once a
// parent higher up has been destroyed and cut its children loose.
TForm* TControl::Form() {
  TControl* c = this;
  while (c->parent_) c = c->parent_;
  return dynamic_cast<TForm*>(c);
}

// The request is remembered apart from the size that docking grants. An alTop child set to height
// 40 with only 30 left gets 30, and gets 40 again at a later Realign with enough room.
void TControl::SetBounds(Integer left, Integer top, Integer width, Integer height) {
  setWidth_ = std::max(width, 0);
  setHeight_ = std::max(height, 0);
  Place(*this, left, top, setWidth_, setHeight_);
  if (parent_ && align_ != TAlign::alNone) parent_->Realign();
}

// The parent lays out again even for alNone, because docked siblings may take over the room this
// control leaves. The control itself then keeps its last docked bounds.
void TControl::SetAlign(TAlign a) {
  align_ = a;
  if (parent_) parent_->Realign();
}

void TControl::SetVisible(bool v) {
  if (visible_ == v) return;
  visible_ = v;
  Changed(*this, What::Visible);
  // Realign skips hidden children, so docked siblings move into the freed room or give it back.
  if (parent_ && align_ != TAlign::alNone) parent_->Realign();
}

void TControl::SetTabStop(bool v) {
  tabStop_ = v;
  Changed(*this, What::TabStop);
}

void TControl::SetTabOrder(Integer n) { tabOrder_ = n; }

void TControl::SetEnabled(bool v) {
  enabled_ = v;
  Changed(*this, What::Enabled);
}

TWinControl::TWinControl(TWinControl* parent) : TControl(parent) {
  // A new control comes last in its parent's tab order.
  if (parent_) {
    // TControl's constructor has already put this object in the list, hence the test against it.
    // Labels are not counted: beside one label and two buttons, a new edit gets 2.
    tabOrder_ = static_cast<Integer>(std::count_if(
        parent_->children_.begin(), parent_->children_.end(), [this](TControl* c) {
          return c != this && dynamic_cast<TWinControl*>(c) != nullptr;
        }));
  }
}

TWinControl::~TWinControl() {
  // Children that outlive their parent must not reach back into it.
  for (TControl* c : children_) c->parent_ = nullptr;
  children_.clear();
}

std::vector<TControl*> TWinControl::TabOrdered() const {
  std::vector<TControl*> sorted = children_;
  std::stable_sort(sorted.begin(), sorted.end(), [](TControl* a, TControl* b) {
    return a->TabOrder() < b->TabOrder();
  });
  return sorted;
}

// Each pass cuts strips off one free rectangle. A 200 by 100 panel with border 1 starts with 1,1
// to 199,99; an alTop child of height 20 lands at 1,1, an alBottom child of height 30 at 1,69, and
// an alClient child gets 1,21 with size 198 by 48.
void TWinControl::Realign() {
  const Integer b = BorderWidth();
  Integer left = b, top = b;
  // A parent smaller than its two borders yields an empty rectangle rather than an inverted one,
  // so no child is given a negative size.
  Integer right = std::max(width_ - b, b), bottom = std::max(height_ - b, b);
  for (TAlign pass : {TAlign::alTop, TAlign::alBottom, TAlign::alClient}) {
    for (TControl* c : children_) {
      if (c->align_ != pass || !c->visible_) continue;
      const Integer w = right - left;
      if (pass == TAlign::alTop) {
        const Integer h = std::min(c->setHeight_, bottom - top);
        Place(*c, left, top, w, h);
        top += h;
      } else if (pass == TAlign::alBottom) {
        const Integer h = std::min(c->setHeight_, bottom - top);
        Place(*c, left, bottom - h, w, h);
        bottom -= h;
      } else {
        // The free rectangle does not shrink here, so several visible alClient children would lie
        // on top of each other.
        Place(*c, left, top, w, bottom - top);
      }
    }
  }
}

namespace {

// Must not ask the parent to lay out: Realign calls this for each docked child, and the two would
// call each other without end. Children are placed relative to their parent, so a mere move leaves
// them alone and only a new size lays them out again.
void Place(TControl& c, Integer left, Integer top, Integer width, Integer height) {
  const bool resized = c.Width() != width || c.Height() != height;
  detail::Access::SetPlace(c, left, top);
  detail::Access::SetSize(c, width, height);
  Changed(c, What::Bounds);
  if (auto* w = dynamic_cast<TWinControl*>(&c); w && resized) w->Realign();
}

}  // namespace

TForm::TForm() : TWinControl(nullptr) { visible_ = false; }

// Releases the peer while the object is still a whole TForm; left to the base destructor, this
// would happen after the form's own fields and its child list are gone.
TForm::~TForm() { peer_.reset(); }

void TForm::SetCaption(const String& s) {
  caption_ = s;
  Changed(*this, What::Caption);
}

void TForm::SetClientSize(Integer w, Integer h) {
  width_ = std::max(w, 0);
  height_ = std::max(h, 0);
  Changed(*this, What::Bounds);
  Realign();
}

void TForm::SetColor(Integer rgb) {
  color_ = rgb;
  Changed(*this, What::Color);
}

void TForm::SetFont(const String& name, Integer heightPixels) {
  fontName_ = name;
  fontHeight_ = heightPixels;
  Changed(*this, What::Font);
}

void TForm::SetPosition(Integer left, Integer top) {
  left_ = left;
  top_ = top;
  Changed(*this, What::Bounds);
}

TPanel::TPanel(TWinControl* parent) : TWinControl(parent) {}

void TPanel::SetColor(Integer rgb) {
  color_ = rgb;
  Changed(*this, What::Color);
}

void TGroupBox::SetCaption(const String& s) {
  caption_ = s;
  Changed(*this, What::Caption);
}

void TLabel::SetCaption(const String& s) {
  caption_ = s;
  Changed(*this, What::Caption);
}

void TLabel::SetCentered(bool c) {
  centered_ = c;
  Changed(*this, What::Centered);
}

TButton::TButton(TWinControl* parent) : TWinControl(parent) { tabStop_ = true; }

void TButton::SetCaption(const String& s) {
  caption_ = s;
  Changed(*this, What::Caption);
}

void TButton::SetDefault(bool d) {
  default_ = d;
  Changed(*this, What::Default);
}

void TButton::SetCancel(bool c) {
  cancel_ = c;
  Changed(*this, What::Cancel);
}

void TButton::Click() {
  if (enabled_ && OnClick) OnClick(this);
}

TEdit::TEdit(TWinControl* parent) : TWinControl(parent) { tabStop_ = true; }

void TEdit::SetText(const String& s) {
  text_ = s;
  Changed(*this, What::Text);
}

void TEdit::SetReadOnly(bool r) {
  readOnly_ = r;
  Changed(*this, What::ReadOnly);
}

void TEdit::SetMaxLength(Integer n) {
  maxLength_ = std::max(n, 0);
  Changed(*this, What::MaxLength);
}

void TEdit::SetImeOff(bool off) {
  imeOff_ = off;
  Changed(*this, What::ImeOff);
}

TCheckBox::TCheckBox(TWinControl* parent) : TWinControl(parent) { tabStop_ = true; }

void TCheckBox::SetCaption(const String& s) {
  caption_ = s;
  Changed(*this, What::Caption);
}

void TCheckBox::SetChecked(bool c) {
  checked_ = c;
  Changed(*this, What::Checked);
}

TStringGrid::TStringGrid(TWinControl* parent) : TWinControl(parent) { tabStop_ = true; }

// The backend is told last, so that it finds the new counts and reader together.
void TStringGrid::Show(Integer cols, Integer rows, CellReader cells) {
  cols_ = std::max(cols, 1);
  rows_ = std::max(rows, 1);
  cells_ = std::move(cells);
  Changed(*this, What::Table);
}

void TStringGrid::SetCells(Integer cols, Integer rows, CellReader cells) {
  // Swapping with an empty vector frees the old table's memory, which clear() would keep.
  std::vector<String>().swap(own_);
  merged_.clear();
  Show(cols, rows, std::move(cells));
}

void TStringGrid::SetTable(Integer cols, Integer rows, std::vector<String> cells) {
  merged_.clear();
  own_ = std::move(cells);
  // The product is formed in size_t because two large Integer counts could overflow. With 3
  // columns and 2 rows there are 6 cells, and column 1 of row 1 is own_[1 * 3 + 1].
  own_.resize(static_cast<size_t>(std::max(cols, 1)) * static_cast<size_t>(std::max(rows, 1)));
  const auto width = static_cast<size_t>(std::max(cols, 1));
  Show(cols, rows, [this, width](Integer c, Integer r) -> std::u16string_view {
    return own_[static_cast<size_t>(r) * width + static_cast<size_t>(c)];
  });
}

std::u16string_view TStringGrid::Cell(Integer col, Integer row) const {
  if (col < 0 || row < 0 || col >= cols_ || row >= rows_ || !cells_) return {};
  return cells_(col, row);
}

void TStringGrid::SetMerged(std::vector<Merged> ranges) {
  // Kept: ranges of more than one cell inside the table, in row order, each
  // overlapping none kept before it. Only the kept ranges that reach down to
  // a range's row can overlap it, and those are at most a row's cells.
  std::vector<Merged> kept, active;
  std::vector<Merged> sorted;
  for (Merged m : ranges) {
    if (m.Col < 0 || m.Row < 0 || m.Col >= cols_ || m.Row >= rows_) continue;
    // Trimmed to the table's edge before the size test: in a table of 5 columns, a range at column
    // 3 that is 4 wide becomes 2 wide.
    m.Cols = std::min(m.Cols, cols_ - m.Col);
    m.Rows = std::min(m.Rows, rows_ - m.Row);
    if (m.Cols < 1 || m.Rows < 1 || (m.Cols == 1 && m.Rows == 1)) continue;
    sorted.push_back(m);
  }
  // Readers of MergedRanges may rely on this order; the grid's painting stops at the first range
  // below the view.
  std::stable_sort(sorted.begin(), sorted.end(), [](const Merged& a, const Merged& b) {
    return a.Row != b.Row ? a.Row < b.Row : a.Col < b.Col;
  });
  for (const Merged& m : sorted) {
    std::erase_if(active, [&](const Merged& k) { return k.Row + k.Rows <= m.Row; });
    const bool overlaps = std::any_of(active.begin(), active.end(), [&](const Merged& k) {
      // Comparing columns is enough. Every range still in active starts at or above m.Row and ends
      // below it, so the rows are known to meet.
      return m.Col < k.Col + k.Cols && k.Col < m.Col + m.Cols;
    });
    if (overlaps) continue;
    kept.push_back(m);
    active.push_back(m);
  }
  merged_ = std::move(kept);
  Changed(*this, What::Table);
}

String TStringGrid::ShownText(std::u16string_view cell) {
  String shown(cell);
  for (char16_t& ch : shown)
    if (ch == u'\n') ch = kLineMark;
  // A carriage return before a break is part of the break.
  std::erase(shown, u'\r');
  return shown;
}

TMemo::TMemo(TWinControl* parent) : TWinControl(parent) { tabStop_ = true; }

}  // namespace ui
