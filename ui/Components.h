// The window toolkit: components are plain objects with properties and events.
// One backend realises them, chosen at link time: q362_ui_win32 (real windows) or
// q362_ui_headless (properties in memory, for tests).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "base/Types.h"

namespace ui {

namespace detail { struct Access; }

class TObject {
 public:
  virtual ~TObject() = default;
};

enum class TAlign { alNone, alTop, alBottom, alClient };
enum class TCloseAction { caNone, caHide, caFree, caMinimize };
using TNotifyEvent = std::function<void(TObject* Sender)>;
using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;

class TWinControl;
class TForm;

// Place and size are in pixels relative to the parent's client area; docked
// controls (alTop, alBottom, alClient) get theirs from the parent's layout.
class TControl : public TObject {
 public:
  explicit TControl(TWinControl* parent);  // nullptr only for a form
  ~TControl() override;
  TControl(const TControl&) = delete;
  TControl& operator=(const TControl&) = delete;

  TWinControl* Parent() const { return parent_; }
  TForm* Form();  // the form this control sits on (itself for a form)
  void SetBounds(Integer left, Integer top, Integer width, Integer height);
  Integer Left() const { return left_; }
  Integer Top() const { return top_; }
  Integer Width() const { return width_; }
  Integer Height() const { return height_; }
  void SetAlign(TAlign a);
  TAlign Align() const { return align_; }
  void SetVisible(bool v);
  bool Visible() const { return visible_; }
  void SetTabStop(bool v);
  bool TabStop() const { return tabStop_; }
  void SetTabOrder(Integer n);
  Integer TabOrder() const { return tabOrder_; }
  void SetEnabled(bool v);
  bool Enabled() const { return enabled_; }

 protected:
  friend struct detail::Access;
  friend class TWinControl;
  TWinControl* parent_ = nullptr;
  Integer left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  Integer setWidth_ = 0, setHeight_ = 0;  // as given to SetBounds; docking keeps them
  TAlign align_ = TAlign::alNone;
  bool visible_ = true, tabStop_ = false, enabled_ = true;
  Integer tabOrder_ = 0;
  std::shared_ptr<void> peer_;  // the backend's window, if any
};

// A control that may hold children (form, panel, group box, and the controls
// that have a window of their own).
class TWinControl : public TControl {
 public:
  explicit TWinControl(TWinControl* parent);
  ~TWinControl() override;
  // Children in creation order; docking follows this order.
  const std::vector<TControl*>& Controls() const { return children_; }
  // Children sorted by tab order (stable: equal numbers keep creation order).
  std::vector<TControl*> TabOrdered() const;
  // Lays out the docked children: alTop ones first, then alBottom, then alClient.
  void Realign();
  // Room lost to the border on each side of the client area.
  virtual Integer BorderWidth() const { return 0; }

 private:
  friend class TControl;
  std::vector<TControl*> children_;
};

class TForm : public TWinControl {
 public:
  TForm();
  ~TForm() override;
  void SetCaption(const String& s);
  const String& Caption() const { return caption_; }
  // For a form, Width()/Height() are the client size; Left()/Top() the window's
  // screen position, kept current when the user moves it.
  void SetClientSize(Integer w, Integer h);
  Integer ClientWidth() const { return width_; }
  Integer ClientHeight() const { return height_; }
  void SetColor(Integer rgb);  // r + g*256 + b*65536
  Integer Color() const { return color_; }
  void SetFont(const String& name, Integer heightPixels);  // inherited by all controls
  const String& FontName() const { return fontName_; }
  Integer FontHeight() const { return fontHeight_; }
  void SetPosition(Integer left, Integer top);  // screen position, not validated

  TNotifyEvent OnShow;
  TCloseEvent OnClose;
  void Show();   // runs OnShow before the form first becomes visible
  void Close();  // runs OnClose; unless it answers caNone, the form is gone
  bool Showing() const { return showing_; }
  bool Closed() const { return closed_; }

 protected:
  friend struct detail::Access;
  String caption_;
  Integer color_ = 0xF0F0F0;
  String fontName_ = u"Tahoma";
  Integer fontHeight_ = 13;
  bool showing_ = false, closed_ = false;
};

class TPanel : public TWinControl {
 public:
  explicit TPanel(TWinControl* parent);
  void SetColor(Integer rgb);
  Integer Color() const { return color_; }
  Integer BorderWidth() const override { return 1; }  // a raised bevel of one pixel

 private:
  friend struct detail::Access;
  Integer color_ = 0xF0F0F0;
};

class TGroupBox : public TWinControl {
 public:
  using TWinControl::TWinControl;
  void SetCaption(const String& s);
  const String& Caption() const { return caption_; }

 private:
  String caption_;
};

class TLabel : public TControl {
 public:
  using TControl::TControl;
  void SetCaption(const String& s);
  const String& Caption() const { return caption_; }
  void SetCentered(bool c);
  bool Centered() const { return centered_; }
  void Repaint();  // paints now, without waiting for the message loop

 private:
  String caption_;
  bool centered_ = false;
};

class TButton : public TWinControl {
 public:
  explicit TButton(TWinControl* parent);
  void SetCaption(const String& s);  // "&Y" = Alt+Y mnemonic
  const String& Caption() const { return caption_; }
  void SetDefault(bool d);  // Enter presses it
  bool Default() const { return default_; }
  void SetCancel(bool c);  // Esc presses it
  bool Cancel() const { return cancel_; }
  TNotifyEvent OnClick;
  void Click();  // as if the user clicked it (runs OnClick when enabled)

 private:
  String caption_;
  bool default_ = false, cancel_ = false;
};

class TEdit : public TWinControl {
 public:
  explicit TEdit(TWinControl* parent);
  const String& Text() const { return text_; }  // reflects typing
  void SetText(const String& s);
  void SetReadOnly(bool r);
  bool ReadOnly() const { return readOnly_; }
  void SetMaxLength(Integer n);  // 0 = no limit
  Integer MaxLength() const { return maxLength_; }
  void SetImeOff(bool off);  // input method switched off
  bool ImeOff() const { return imeOff_; }

 private:
  friend struct detail::Access;
  String text_;
  bool readOnly_ = false, imeOff_ = false;
  Integer maxLength_ = 0;
};

class TCheckBox : public TWinControl {
 public:
  explicit TCheckBox(TWinControl* parent);
  void SetCaption(const String& s);
  const String& Caption() const { return caption_; }
  bool Checked() const { return checked_; }  // reflects clicks
  void SetChecked(bool c);

 private:
  friend struct detail::Access;
  String caption_;
  bool checked_ = false;
};

// A table of texts that is only displayed. Starts as one empty cell.
class TStringGrid : public TWinControl {
 public:
  // Reads the cell of a column and row, both inside the table; the view
  // stays valid until the owner's table changes.
  using CellReader = std::function<std::u16string_view(Integer col, Integer row)>;

  explicit TStringGrid(TWinControl* parent);
  Integer ColCount() const { return cols_; }
  Integer RowCount() const { return rows_; }
  // Shows a table whose cells stay where their owner keeps them: the grid
  // paints a screenful at a time, so a table of 100,000 rows is not copied.
  // The owner calls this again whenever its table changes (counts below 1
  // become 1).
  void SetCells(Integer cols, Integer rows, CellReader cells);
  // Replaces the whole table with cells the grid keeps itself; cells are
  // row-major, cells.size() == cols*rows (missing cells are empty, surplus
  // ones dropped).
  void SetTable(Integer cols, Integer rows, std::vector<String> cells);
  std::u16string_view Cell(Integer col, Integer row) const;  // empty text outside

  // A block of cells shown as one: the text of its top-left cell, no lines
  // inside it. A range that overlaps one above it (or left of it on the
  // same row) is not shown merged.
  struct Merged {
    Integer Col = 0, Row = 0, Cols = 1, Rows = 1;
  };
  // Set after SetCells or SetTable (which clear them); sorted by row here.
  void SetMerged(std::vector<Merged> ranges);
  const std::vector<Merged>& MergedRanges() const { return merged_; }
  // The text a cell shows in one line: its line breaks become kLineMark, the
  // mark Japanese text editors show at a line's end, found in every Japanese font.
  static constexpr char16_t kLineMark = u'\u2193';  // ↓
  static String ShownText(std::u16string_view cell);

 private:
  Integer cols_ = 1, rows_ = 1;
  CellReader cells_;
  std::vector<String> own_;  // the cells of SetTable
  std::vector<Merged> merged_;

  void Show(Integer cols, Integer rows, CellReader cells);
};

// A hidden list of text lines; it has no window.
class TMemo : public TWinControl {
 public:
  explicit TMemo(TWinControl* parent);
  std::vector<String>& Lines() { return lines_; }
  const std::vector<String>& Lines() const { return lines_; }
  void Clear() { lines_.clear(); }

 private:
  std::vector<String> lines_;
};

struct TOpenOptions {
  bool hideReadOnly = false, fileMustExist = false, enableSizing = false;
};

class TOpenDialog : public TObject {
 public:
  explicit TOpenDialog(TForm* owner) : owner_(owner) {}
  void SetTitle(const String& s) { title_ = s; }
  const String& Title() const { return title_; }
  void SetFilter(const String& pipeSeparated) { filter_ = pipeSeparated; }
  const String& Filter() const { return filter_; }
  void SetDefaultExt(const String& s) { defaultExt_ = s; }
  const String& DefaultExt() const { return defaultExt_; }
  void SetFilterIndex(Integer oneBased) { filterIndex_ = oneBased; }
  Integer FilterIndex() const { return filterIndex_; }
  void SetInitialDir(const String& s) { initialDir_ = s; }
  const String& InitialDir() const { return initialDir_; }
  void SetFileName(const String& s) { fileName_ = s; }
  const String& FileName() const { return fileName_; }
  void SetOptions(TOpenOptions o) { options_ = o; }
  TOpenOptions Options() const { return options_; }
  TForm* Owner() const { return owner_; }
  // Shows the dialog; true and FileName() = full path when a file was chosen.
  bool Execute();

 private:
  TForm* owner_;
  String title_, filter_, defaultExt_, initialDir_, fileName_;
  Integer filterIndex_ = 1;
  TOpenOptions options_;
};

class TApplication {
 public:
  void Initialize();
  void SetMainFormOnTaskBar(bool b) { mainFormOnTaskBar_ = b; }
  void SetTitle(const String& s) { title_ = s; }
  const String& Title() const { return title_; }
  // Shows the main form and runs the message loop until it closes.
  void Run(TForm& mainForm);

 private:
  bool mainFormOnTaskBar_ = true;
  String title_;
};

}  // namespace ui
