// Pieces shared by the files of the real-window backend. Internal to ui/win32/.
#pragma once

#include <windows.h>

#include <memory>
#include <vector>

#include "ui/Backend.h"

namespace ui::win32 {

inline const wchar_t* W(const String& s) { return reinterpret_cast<const wchar_t*>(s.c_str()); }
// For calls that take a count beside the characters: no terminator needed.
inline const wchar_t* W(std::u16string_view s) { return reinterpret_cast<const wchar_t*>(s.data()); }

// Owns one GDI object (brush, font, bitmap) and deletes it once.
class GdiObject {
 public:
  GdiObject() = default;
  explicit GdiObject(HGDIOBJ h) : h_(h) {}
  GdiObject(GdiObject&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
  GdiObject& operator=(GdiObject&& o) noexcept {
    if (this != &o) Reset(o.h_), o.h_ = nullptr;
    return *this;
  }
  ~GdiObject() { Reset(); }
  void Reset(HGDIOBJ h = nullptr) {
    if (h_) DeleteObject(h_);
    h_ = h;
  }
  HGDIOBJ Get() const { return h_; }
  HBRUSH Brush() const { return static_cast<HBRUSH>(h_); }
  HFONT Font() const { return static_cast<HFONT>(h_); }
  HBITMAP Bitmap() const { return static_cast<HBITMAP>(h_); }

 private:
  GdiObject(const GdiObject&) = delete;
  HGDIOBJ h_ = nullptr;
};

// A control's window. Destroying the peer destroys the window, after cutting it
// off from the control so that no message reaches a control being destroyed.
struct Peer {
  virtual ~Peer() {
    if (hwnd && IsWindow(hwnd)) {
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
      DestroyWindow(hwnd);
    }
  }
  HWND hwnd = nullptr;
};

struct FormPeer : Peer {
  GdiObject brush, font;
  HWND lastFocus = nullptr;  // given back when the window is activated again
  bool closing = false;      // OnClose is running
};

struct PanelPeer : Peer {
  GdiObject brush;
};

struct GridPeer : Peer {
  Integer topRow = 0, leftPx = 0, wheelRest = 0;
  UINT wheelLines = 0;  // rows per wheel notch, as the user set it; 0 = not asked yet
  std::vector<Integer> colLeft;  // x of each column's left edge, plus the total width
  GdiObject buffer;              // the back buffer painted off screen
  SIZE bufferSize{0, 0};
  bool updatingBars = false;
};

// The window of c, or nullptr when it has none (yet, or any more).
HWND HandleOf(TControl& c);
Peer* PeerOf(TControl& c);
// The control that owns hwnd (our own windows and the standard controls alike).
TControl* ControlOf(HWND hwnd);
// Our own window classes: the control comes with WM_NCCREATE and is kept in
// GWLP_USERDATA, so every later message finds it.
TControl* Attach(HWND h, UINT msg, LPARAM lp);
HFONT FontOf(TControl& c);

// The first control of the tree under root (root included) that satisfies pred.
template <class Pred>
TControl* FindControl(TControl& root, Pred pred) {
  if (pred(root)) return &root;
  if (auto* w = dynamic_cast<TWinControl*>(&root)) {
    for (TControl* c : w->Controls())
      if (TControl* hit = FindControl(*c, pred)) return hit;
  }
  return nullptr;
}

// The window procedures of the form and of panels and group boxes, and the
// default look that follows the focus among the push buttons.
LRESULT CALLBACK FormProc(HWND h, UINT msg, WPARAM wp, LPARAM lp);
LRESULT CALLBACK PanelProc(HWND h, UINT msg, WPARAM wp, LPARAM lp);
void UpdateDefaultLook(TForm& form, HWND formHwnd);

// The grid's window class and its reaction to a new table.
void RegisterGridClass();
extern const wchar_t kGridClass[];
void GridTableChanged(TStringGrid& grid);

}  // namespace ui::win32
