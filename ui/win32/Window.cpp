// The real-window backend: one top-level window per form, a child window per
// control, messages routed to the components' properties and events.
#include "ui/ScreenPlace.h"
#include "ui/win32/Win32.h"

#include <commctrl.h>
#include <imm.h>

namespace ui {

using detail::Access;
using detail::What;

namespace win32 {

namespace {

const wchar_t kFormClass[] = L"Q362Form";
const wchar_t kPanelClass[] = L"Q362Panel";
constexpr DWORD kFormStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
constexpr DWORD kFormExStyle = WS_EX_CONTROLPARENT | WS_EX_APPWINDOW;
constexpr int kFirstId = 100;  // clear of IDOK and IDCANCEL, which Enter and Esc send

HINSTANCE Instance() { return GetModuleHandleW(nullptr); }

void SetImeOff(HWND h, bool off) {
  // No input-method context at all: keys reach the edit as plain characters.
  ImmAssociateContextEx(h, nullptr, off ? 0 : IACE_DEFAULT);
}

void SetFontTree(TControl& c, HFONT font) {
  if (HWND h = HandleOf(c)) SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  if (auto* w = dynamic_cast<TWinControl*>(&c))
    for (TControl* child : w->Controls()) SetFontTree(*child, font);
}

void MakeFont(TForm& form, FormPeer& p) {
  // A negative height asks for the character height, as the layout expects.
  p.font.Reset(CreateFontW(-form.FontHeight(), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                           DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                           DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, W(form.FontName())));
}

void CreateTree(TWinControl& parent, HWND parentHwnd, HFONT font, int& nextId);

void CreateControl(TControl& c, HWND parentHwnd, HFONT font, int& nextId) {
  if (dynamic_cast<TMemo*>(&c)) return;  // a line list only; it is never seen
  const wchar_t* cls = nullptr;
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS, ex = 0;
  const String* text = nullptr;
  std::shared_ptr<Peer> peer;
  if (c.Visible()) style |= WS_VISIBLE;
  if (!c.Enabled()) style |= WS_DISABLED;
  if (c.TabStop()) style |= WS_TABSTOP;

  if (auto* panel = dynamic_cast<TPanel*>(&c)) {
    auto p = std::make_shared<PanelPeer>();
    p->brush.Reset(CreateSolidBrush(static_cast<COLORREF>(panel->Color())));
    peer = p;
    cls = kPanelClass;
    style |= WS_CLIPCHILDREN;
    ex = WS_EX_CONTROLPARENT;
  } else if (auto* box = dynamic_cast<TGroupBox*>(&c)) {
    cls = kPanelClass;
    style |= WS_CLIPCHILDREN;
    ex = WS_EX_CONTROLPARENT;
    text = &box->Caption();
  } else if (auto* label = dynamic_cast<TLabel*>(&c)) {
    cls = L"STATIC";
    style |= label->Centered() ? SS_CENTER : SS_LEFT;
    style &= ~WS_TABSTOP;
    text = &label->Caption();
  } else if (auto* button = dynamic_cast<TButton*>(&c)) {
    cls = L"BUTTON";
    style |= (button->Default() ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | BS_NOTIFY;
    text = &button->Caption();
  } else if (auto* edit = dynamic_cast<TEdit*>(&c)) {
    cls = L"EDIT";
    style |= ES_AUTOHSCROLL | (edit->ReadOnly() ? ES_READONLY : 0);
    ex = WS_EX_CLIENTEDGE;
    text = &edit->Text();
  } else if (auto* check = dynamic_cast<TCheckBox*>(&c)) {
    cls = L"BUTTON";
    style |= BS_AUTOCHECKBOX;
    text = &check->Caption();
  } else if (dynamic_cast<TStringGrid*>(&c)) {
    peer = std::make_shared<GridPeer>();
    cls = kGridClass;
    ex = WS_EX_CLIENTEDGE;
  } else {
    return;  // a kind this backend does not draw
  }
  if (!peer) peer = std::make_shared<Peer>();
  Access::Peer(c) = peer;  // before creation: our own classes find it at WM_NCCREATE

  const int id = nextId++;
  HWND h = CreateWindowExW(ex, cls, text ? W(*text) : L"", style, c.Left(), c.Top(), c.Width(),
                           c.Height(), parentHwnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           Instance(), &c);
  if (!h) {
    Access::Peer(c).reset();
    return;
  }
  peer->hwnd = h;
  SetWindowLongPtrW(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&c));
  SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);

  if (auto* edit = dynamic_cast<TEdit*>(&c)) {
    SendMessageW(h, EM_LIMITTEXT, static_cast<WPARAM>(edit->MaxLength()), 0);
    if (edit->ImeOff()) SetImeOff(h, true);
  } else if (auto* check = dynamic_cast<TCheckBox*>(&c)) {
    SendMessageW(h, BM_SETCHECK, check->Checked() ? BST_CHECKED : BST_UNCHECKED, 0);
  } else if (auto* grid = dynamic_cast<TStringGrid*>(&c)) {
    GridTableChanged(*grid);
  }
  if (cls == kPanelClass) CreateTree(static_cast<TWinControl&>(c), h, font, nextId);
}

// Children are created in tab order: the dialog keys (Tab, Shift+Tab) walk the
// windows in the order they were created.
void CreateTree(TWinControl& parent, HWND parentHwnd, HFONT font, int& nextId) {
  for (TControl* c : parent.TabOrdered()) CreateControl(*c, parentHwnd, font, nextId);
}

void RegisterClasses() {
  static bool done = false;
  if (done) return;
  done = true;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.hInstance = Instance();
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpfnWndProc = FormProc;
  wc.lpszClassName = kFormClass;
  // The program's own icon (resource 1) when it has one, else the stock one.
  wc.hIcon = LoadIconW(Instance(), MAKEINTRESOURCEW(1));
  if (!wc.hIcon) wc.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
  RegisterClassExW(&wc);
  wc.hIcon = nullptr;
  wc.lpfnWndProc = PanelProc;
  wc.lpszClassName = kPanelClass;
  RegisterClassExW(&wc);
  RegisterGridClass();
}

SIZE OuterSize(const TForm& form) {
  RECT rc{0, 0, form.ClientWidth(), form.ClientHeight()};
  AdjustWindowRectEx(&rc, kFormStyle, FALSE, kFormExStyle);
  return {rc.right - rc.left, rc.bottom - rc.top};
}

// Makes the form's window and those of all its controls, all hidden.
bool CreateFormWindows(TForm& form) {
  if (HandleOf(form)) return true;
  RegisterClasses();
  auto p = std::make_shared<FormPeer>();
  p->brush.Reset(CreateSolidBrush(static_cast<COLORREF>(form.Color())));
  MakeFont(form, *p);
  Access::Peer(form) = std::shared_ptr<Peer>(p);
  const SIZE size = OuterSize(form);
  HWND h = CreateWindowExW(kFormExStyle, kFormClass, W(form.Caption()), kFormStyle, form.Left(),
                           form.Top(), size.cx, size.cy, nullptr, nullptr, Instance(), &form);
  if (!h) {
    Access::Peer(form).reset();
    return false;
  }
  int nextId = kFirstId;
  CreateTree(form, h, p->font.Font(), nextId);
  return true;
}

// A remembered place from another screen layout (a monitor unplugged, a
// minimised window's -32000) would open the window where no one can see or
// reach it: then it goes onto the nearest monitor. A place whose title bar the
// user can still grab is kept as it is.
void KeepOnScreen(TForm& form) {
  const SIZE size = OuterSize(form);
  std::vector<ScreenRect> areas;
  EnumDisplayMonitors(
      nullptr, nullptr,
      [](HMONITOR monitor, HDC, LPRECT, LPARAM data) -> BOOL {
        MONITORINFO info{};
        info.cbSize = sizeof info;
        if (GetMonitorInfoW(monitor, &info)) {
          reinterpret_cast<std::vector<ScreenRect>*>(data)->push_back(
              {info.rcWork.left, info.rcWork.top, info.rcWork.right, info.rcWork.bottom});
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&areas));
  const std::int64_t left = form.Left(), top = form.Top();
  const std::int64_t title = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFIXEDFRAME);
  const ScreenRect placed = PlaceOnScreen({left, top, left + size.cx, top + size.cy}, title, areas);
  if (placed.left != left || placed.top != top)
    form.SetPosition(static_cast<Integer>(placed.left), static_cast<Integer>(placed.top));
}

}  // namespace

Peer* PeerOf(TControl& c) { return static_cast<Peer*>(Access::Peer(c).get()); }

HWND HandleOf(TControl& c) {
  Peer* p = PeerOf(c);
  return p && p->hwnd && IsWindow(p->hwnd) ? p->hwnd : nullptr;
}

TControl* ControlOf(HWND hwnd) {
  return hwnd ? reinterpret_cast<TControl*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)) : nullptr;
}

TControl* Attach(HWND h, UINT msg, LPARAM lp) {
  if (msg == WM_NCCREATE) {
    auto* c = static_cast<TControl*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
    SetWindowLongPtrW(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(c));
    if (Peer* p = c ? PeerOf(*c) : nullptr) p->hwnd = h;
    return c;
  }
  return ControlOf(h);
}

HFONT FontOf(TControl& c) {
  TForm* form = c.Form();
  auto* p = form ? static_cast<FormPeer*>(PeerOf(*form)) : nullptr;
  return p && p->font.Get() ? p->font.Font() : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

}  // namespace win32

using namespace win32;

namespace detail {

void Changed(TControl& c, What what) {
  HWND h = HandleOf(c);
  if (!h) return;
  auto setStyle = [h](LONG_PTR bits, bool on) {
    LONG_PTR style = GetWindowLongPtrW(h, GWL_STYLE);
    SetWindowLongPtrW(h, GWL_STYLE, on ? (style | bits) : (style & ~bits));
  };
  switch (what) {
    case What::Bounds:
      if (auto* form = dynamic_cast<TForm*>(&c)) {
        const SIZE size = OuterSize(*form);
        SetWindowPos(h, nullptr, form->Left(), form->Top(), size.cx, size.cy,
                     SWP_NOZORDER | SWP_NOACTIVATE);
      } else {
        MoveWindow(h, c.Left(), c.Top(), c.Width(), c.Height(), TRUE);
      }
      break;
    case What::Visible:
      if (!dynamic_cast<TForm*>(&c)) ShowWindow(h, c.Visible() ? SW_SHOWNA : SW_HIDE);
      break;
    case What::Enabled:
      EnableWindow(h, c.Enabled());
      break;
    case What::TabStop:
      if (!dynamic_cast<TLabel*>(&c)) setStyle(WS_TABSTOP, c.TabStop());
      break;
    case What::Caption:
      if (auto* f = dynamic_cast<TForm*>(&c)) SetWindowTextW(h, W(f->Caption()));
      if (auto* l = dynamic_cast<TLabel*>(&c)) SetWindowTextW(h, W(l->Caption()));
      if (auto* b = dynamic_cast<TButton*>(&c)) SetWindowTextW(h, W(b->Caption()));
      if (auto* k = dynamic_cast<TCheckBox*>(&c)) SetWindowTextW(h, W(k->Caption()));
      if (auto* g = dynamic_cast<TGroupBox*>(&c)) SetWindowTextW(h, W(g->Caption()));
      break;
    case What::Text:
      if (auto* e = dynamic_cast<TEdit*>(&c)) SetWindowTextW(h, W(e->Text()));
      break;
    case What::Color:
      if (auto* f = dynamic_cast<TForm*>(&c))
        static_cast<FormPeer*>(PeerOf(c))->brush.Reset(CreateSolidBrush(static_cast<COLORREF>(f->Color())));
      if (auto* p = dynamic_cast<TPanel*>(&c))
        static_cast<PanelPeer*>(PeerOf(c))->brush.Reset(CreateSolidBrush(static_cast<COLORREF>(p->Color())));
      RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
      break;
    case What::Font:
      if (auto* f = dynamic_cast<TForm*>(&c)) {
        auto* p = static_cast<FormPeer*>(PeerOf(c));
        GdiObject old = std::move(p->font);  // deleted once no control uses it
        MakeFont(*f, *p);
        SetFontTree(*f, p->font.Font());
      }
      break;
    case What::ReadOnly:
      SendMessageW(h, EM_SETREADONLY, static_cast<TEdit&>(c).ReadOnly(), 0);
      break;
    case What::MaxLength:
      SendMessageW(h, EM_LIMITTEXT, static_cast<WPARAM>(static_cast<TEdit&>(c).MaxLength()), 0);
      break;
    case What::ImeOff:
      SetImeOff(h, static_cast<TEdit&>(c).ImeOff());
      break;
    case What::Checked:
      SendMessageW(h, BM_SETCHECK, static_cast<TCheckBox&>(c).Checked() ? BST_CHECKED : BST_UNCHECKED, 0);
      break;
    case What::Table:
      GridTableChanged(static_cast<TStringGrid&>(c));
      break;
    case What::Default:
      if (TForm* f = c.Form())
        if (HWND fh = HandleOf(*f)) UpdateDefaultLook(*f, fh);
      break;
    case What::Cancel:
      break;
    case What::Centered:
      setStyle(SS_CENTER, static_cast<TLabel&>(c).Centered());
      InvalidateRect(h, nullptr, TRUE);
      break;
  }
}

}  // namespace detail

void TForm::Show() {
  if (showing_ || closed_) return;
  if (!CreateFormWindows(*this)) return;
  visible_ = true;
  if (OnShow) OnShow(this);  // before the window is first seen: it may move it
  HWND h = HandleOf(*this);
  if (closed_ || !h) return;
  KeepOnScreen(*this);
  ShowWindow(h, SW_SHOW);
  showing_ = true;
  if (HWND first = GetNextDlgTabItem(h, nullptr, FALSE)) SetFocus(first);
  UpdateWindow(h);
}

void TForm::Close() {
  if (closed_) return;
  if (HWND h = HandleOf(*this)) {
    SendMessageW(h, WM_CLOSE, 0, 0);
    return;
  }
  // No window (never shown): only the event.
  TCloseAction action = TCloseAction::caHide;
  if (OnClose) OnClose(this, action);
  if (action != TCloseAction::caNone) showing_ = false, closed_ = true, visible_ = false;
}

void TLabel::Repaint() {
  if (HWND h = HandleOf(*this)) {
    InvalidateRect(h, nullptr, TRUE);
    UpdateWindow(h);
    // Under Wine what is painted reaches the screen only when the thread looks for
    // messages; a look that finds none hands the picture over.
    MSG msg;
    PeekMessageW(&msg, h, WM_APP + 0x3F00, WM_APP + 0x3F00, PM_NOREMOVE);
  }
}

void TApplication::Initialize() {
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&icc);
}

void TApplication::Run(TForm& mainForm) {
  mainForm.Show();
  if (!mainForm.Showing()) return;  // closed while showing, or no window could be made
  MSG msg;
  while (!mainForm.Closed() && GetMessageW(&msg, nullptr, 0, 0) > 0) {
    // The dialog keys: Tab order, Alt+letter, Enter for OK, Esc for Cancel.
    HWND h = HandleOf(mainForm);
    if (h && IsDialogMessageW(h, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  if (HWND h = HandleOf(mainForm)) DestroyWindow(h);
}

}  // namespace ui
