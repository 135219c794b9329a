// How the form, its panels and its group boxes answer the messages of the window
// system and of their child controls.
#include "ui/win32/Win32.h"

namespace ui::win32 {

using detail::Access;

namespace {

// Posted when a button gains or loses the focus: the looks change once the focus
// has settled, not from inside the buttons' own focus handling.
constexpr UINT kUpdateDefaultLook = WM_APP + 1;

struct Background {
  HBRUSH brush;
  COLORREF rgb;
};

// The colour behind c: that of the nearest panel or form it sits on (itself included).
Background BackgroundOf(TControl* c) {
  for (; c; c = c->Parent()) {
    if (auto* panel = dynamic_cast<TPanel*>(c)) {
      if (auto* p = static_cast<PanelPeer*>(PeerOf(*panel)); p && p->brush.Get())
        return {p->brush.Brush(), static_cast<COLORREF>(panel->Color())};
    } else if (auto* form = dynamic_cast<TForm*>(c)) {
      if (auto* p = static_cast<FormPeer*>(PeerOf(*form)); p && p->brush.Get())
        return {p->brush.Brush(), static_cast<COLORREF>(form->Color())};
    }
  }
  return {GetSysColorBrush(COLOR_BTNFACE), GetSysColor(COLOR_BTNFACE)};
}

TButton* DefaultButton(TForm& form, bool cancel) {
  return static_cast<TButton*>(FindControl(form, [cancel](TControl& c) {
    auto* b = dynamic_cast<TButton*>(&c);
    return b && (cancel ? b->Cancel() : b->Default());
  }));
}

// Presses a button the way the keyboard or the mouse does: only when it can be seen and used.
void Press(TButton* b) {
  if (!b) return;
  HWND h = HandleOf(*b);
  if (h && IsWindowVisible(h) && IsWindowEnabled(h)) b->Click();
}

void SetButtonLook(TButton& b, bool asDefault) {
  HWND h = HandleOf(b);
  if (!h) return;
  const bool now = (GetWindowLongPtrW(h, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
  if (now != asDefault)
    SendMessageW(h, BM_SETSTYLE, (asDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | BS_NOTIFY, TRUE);
}

// The notifications that children send to the panel, group box or form they sit in.
bool ContainerMessage(HWND h, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  switch (msg) {
    case WM_COMMAND: {
      HWND from = reinterpret_cast<HWND>(lp);
      TControl* c = from && IsChild(h, from) ? ControlOf(from) : nullptr;
      if (!c) return false;
      const UINT code = HIWORD(wp);
      if (auto* b = dynamic_cast<TButton*>(c)) {
        if (code == BN_CLICKED) {
          b->Click();
        } else if (code == BN_SETFOCUS || code == BN_KILLFOCUS) {
          if (TForm* f = b->Form())
            if (HWND fh = HandleOf(*f)) PostMessageW(fh, kUpdateDefaultLook, 0, 0);
        }
      } else if (auto* check = dynamic_cast<TCheckBox*>(c)) {
        if (code == BN_CLICKED)
          Access::SetChecked(*check, SendMessageW(from, BM_GETCHECK, 0, 0) == BST_CHECKED);
      } else if (auto* edit = dynamic_cast<TEdit*>(c)) {
        if (code == EN_CHANGE) {
          String s(static_cast<size_t>(GetWindowTextLengthW(from)) + 1, u'\0');
          s.resize(static_cast<size_t>(GetWindowTextW(from, reinterpret_cast<wchar_t*>(s.data()),
                                                      static_cast<int>(s.size()))));
          Access::SetEditText(*edit, std::move(s));
        }
      }
      result = 0;
      return true;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
      HDC dc = reinterpret_cast<HDC>(wp);
      TControl* c = ControlOf(reinterpret_cast<HWND>(lp));
      if (!c) return false;
      if (dynamic_cast<TEdit*>(c)) {  // a read-only edit keeps the white of an edit
        SetBkColor(dc, GetSysColor(COLOR_WINDOW));
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        result = reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
        return true;
      }
      Background bg = BackgroundOf(c->Parent());
      SetBkColor(dc, bg.rgb);
      SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
      result = reinterpret_cast<LRESULT>(bg.brush);
      return true;
    }
    case WM_ERASEBKGND: {
      RECT rc;
      GetClientRect(h, &rc);
      FillRect(reinterpret_cast<HDC>(wp), &rc, BackgroundOf(ControlOf(h)).brush);
      result = 1;
      return true;
    }
  }
  return false;
}

void PaintPanel(HWND h, TControl& c) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  RECT rc;
  GetClientRect(h, &rc);
  if (dynamic_cast<TPanel*>(&c)) {
    DrawEdge(dc, &rc, BDR_RAISEDINNER, BF_RECT);
  } else if (auto* box = dynamic_cast<TGroupBox*>(&c)) {
    HGDIOBJ old = SelectObject(dc, FontOf(c));
    TEXTMETRICW tm;
    GetTextMetricsW(dc, &tm);
    RECT frame = rc;
    frame.top = tm.tmHeight / 2;
    DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
    if (!box->Caption().empty()) {
      const Background bg = BackgroundOf(&c);
      RECT text{8, 0, rc.right - 8, tm.tmHeight};
      DrawTextW(dc, W(box->Caption()), -1, &text, DT_SINGLELINE | DT_CALCRECT);
      RECT back{text.left - 2, 0, text.right + 2, tm.tmHeight};
      FillRect(dc, &back, bg.brush);
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, GetSysColor(c.Enabled() ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
      DrawTextW(dc, W(box->Caption()), -1, &text, DT_SINGLELINE);
    }
    SelectObject(dc, old);
  }
  EndPaint(h, &ps);
}

void FormClosing(TForm& form, FormPeer& p, HWND h) {
  if (p.closing) return;  // a Close() from inside OnClose
  p.closing = true;
  TCloseAction action = TCloseAction::caHide;
  if (form.OnClose) form.OnClose(&form, action);
  p.closing = false;
  if (action == TCloseAction::caNone) return;
  // The form is gone for the user at once; the window itself is destroyed when the
  // message loop has ended, never from inside the click of one of its own buttons.
  Access::SetShowing(form, false, true);
  ShowWindow(h, SW_HIDE);
  PostQuitMessage(0);
}

LRESULT FormMessage(TForm& form, FormPeer& p, HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  LRESULT result = 0;
  switch (msg) {
    case WM_COMMAND:
      if (lp == 0 || !IsChild(h, reinterpret_cast<HWND>(lp))) {
        // Enter and Esc as the dialog keys send them: IDOK, IDCANCEL or the id that
        // DM_GETDEFID gave.
        const int id = LOWORD(wp);
        if (id == IDCANCEL) {
          Press(DefaultButton(form, true));
        } else if (id == IDOK) {
          Press(DefaultButton(form, false));
        } else if (TControl* c = FindControl(form, [id](TControl& x) {
                     HWND xh = HandleOf(x);
                     return xh && GetDlgCtrlID(xh) == id;
                   })) {
          Press(dynamic_cast<TButton*>(c));
        }
        return 0;
      }
      break;
    case DM_GETDEFID: {
      HWND focus = GetFocus();
      TButton* b = focus && IsChild(h, focus) ? dynamic_cast<TButton*>(ControlOf(focus)) : nullptr;
      if (!b) b = DefaultButton(form, false);
      HWND bh = b ? HandleOf(*b) : nullptr;
      return bh ? MAKELRESULT(GetDlgCtrlID(bh), DC_HASDEFID) : 0;
    }
    case kUpdateDefaultLook:
      UpdateDefaultLook(form, h);
      return 0;
    case WM_NEXTDLGCTL: {
      HWND next = lp ? reinterpret_cast<HWND>(wp) : GetNextDlgTabItem(h, GetFocus(), wp != 0);
      if (next) SetFocus(next);
      return 0;
    }
    case WM_ACTIVATE:
      if (LOWORD(wp) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus && IsChild(h, focus)) p.lastFocus = focus;
      } else if (p.lastFocus && IsWindow(p.lastFocus) && IsChild(h, p.lastFocus)) {
        SetFocus(p.lastFocus);
        return 0;
      }
      break;
    case WM_MOVE: {
      // A minimised window sits far off screen; the place to remember is the normal one.
      RECT rc;
      if (!IsIconic(h) && GetWindowRect(h, &rc)) Access::SetPlace(form, rc.left, rc.top);
      break;
    }
    case WM_SETTINGCHANGE: {
      // Only top-level windows hear of it; the grid wants the new wheel setting too.
      MSG m{h, msg, wp, lp, 0, {}};
      EnumChildWindows(h, [](HWND child, LPARAM data) {
        auto* mm = reinterpret_cast<MSG*>(data);
        SendMessageW(child, mm->message, mm->wParam, mm->lParam);
        return TRUE;
      }, reinterpret_cast<LPARAM>(&m));
      break;
    }
    case WM_CLOSE:
      FormClosing(form, p, h);
      return 0;
    case WM_DESTROY:
      if (!form.Closed()) {  // destroyed without closing, as when the session ends
        Access::SetShowing(form, false, true);
        PostQuitMessage(0);
      }
      return 0;
  }
  if (ContainerMessage(h, msg, wp, lp, result)) return result;
  return DefWindowProcW(h, msg, wp, lp);
}

}  // namespace

// The focused push button answers Enter and looks it, as in a dialog box; with
// the focus elsewhere the default button does.
void UpdateDefaultLook(TForm& form, HWND formHwnd) {
  HWND focus = GetFocus();
  auto* focused = focus && IsChild(formHwnd, focus) ? dynamic_cast<TButton*>(ControlOf(focus)) : nullptr;
  FindControl(form, [focused](TControl& c) {
    if (auto* b = dynamic_cast<TButton*>(&c)) SetButtonLook(*b, focused ? b == focused : b->Default());
    return false;
  });
}

LRESULT CALLBACK PanelProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  TControl* c = Attach(h, msg, lp);
  if (!c) return DefWindowProcW(h, msg, wp, lp);
  LRESULT result = 0;
  if (ContainerMessage(h, msg, wp, lp, result)) return result;
  if (msg == WM_PAINT) {
    PaintPanel(h, *c);
    return 0;
  }
  if (msg == WM_SETTEXT) InvalidateRect(h, nullptr, TRUE);
  return DefWindowProcW(h, msg, wp, lp);
}

LRESULT CALLBACK FormProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  auto* form = dynamic_cast<TForm*>(Attach(h, msg, lp));
  auto* p = form ? static_cast<FormPeer*>(PeerOf(*form)) : nullptr;
  if (!p) return DefWindowProcW(h, msg, wp, lp);
  if (msg == WM_NCDESTROY) {
    SetWindowLongPtrW(h, GWLP_USERDATA, 0);
    p->hwnd = nullptr;
    return DefWindowProcW(h, msg, wp, lp);
  }
  return FormMessage(*form, *p, h, msg, wp, lp);
}

}  // namespace ui::win32
