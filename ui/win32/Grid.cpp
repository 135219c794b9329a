// The string grid's window: we draw only the cells in view, off screen first, so
// a table of a hundred thousand rows scrolls as smoothly as a small one.
#include <algorithm>

#include "ui/win32/Win32.h"

namespace ui::win32 {

const wchar_t kGridClass[] = L"Q362Grid";

namespace {

constexpr Integer kRowHeight = 24;        // as the usual string grid
constexpr Integer kDefaultColWidth = 64;  // as the usual string grid
constexpr Integer kPad = 3;               // room between a cell's edge and its text
constexpr Integer kMeasuredCells = 20000;  // column widths come from the first rows only
constexpr COLORREF kLineColor = RGB(192, 192, 192);

GridPeer* GridPeerOf(TStringGrid& g) { return static_cast<GridPeer*>(PeerOf(g)); }

SIZE ClientSize(HWND h) {
  RECT rc;
  GetClientRect(h, &rc);
  return {rc.right, rc.bottom};
}

// Counts whole rows only, and at least one, so that paging moves even in a very low window: a
// client height of 250 gives 10.
Integer PageRows(HWND h) { return std::max<Integer>(1, ClientSize(h).cy / kRowHeight); }

// Each column is as wide as its widest text among the first rows, at least the
// usual 64 pixels and at most the grid's own width.
void MeasureColumns(TStringGrid& g, GridPeer& p) {
  const Integer cols = g.ColCount();
  std::vector<Integer> widths(static_cast<size_t>(cols), kDefaultColWidth);
  // Never below the starting width, which the clamp further down needs: its lower bound must not
  // exceed its upper one.
  const Integer widest = std::max(kDefaultColWidth, g.Width() - 4);
  // The limit is on cells, so wide tables have fewer rows measured: 50 columns give 400 rows.
  // Beyond 20000 columns one row is still read.
  const Integer rows = std::min(g.RowCount(), std::max<Integer>(1, kMeasuredCells / cols));
  HDC dc = GetDC(p.hwnd);
  HGDIOBJ old = SelectObject(dc, FontOf(g));
  auto extent = [&](std::u16string_view cell) {
    const String text = TStringGrid::ShownText(cell);
    SIZE sz{};
    GetTextExtentPoint32W(dc, W(text), static_cast<int>(text.size()), &sz);
    // Room on both sides of the text, and one pixel for the line drawn at the cell's right edge.
    return static_cast<Integer>(sz.cx) + 2 * kPad + 1;
  };
  // A range over several columns widens none of them on its own; its last
  // column grows afterwards if the columns together are too narrow for it.
  const auto& merged = g.MergedRanges();
  // Stays empty, and costs nothing, unless a range of several columns begins in the measured rows.
  std::vector<bool> inWide;  // cells of the measured rows that such a range covers
  for (const TStringGrid::Merged& m : merged) {
    if (m.Cols < 2 || m.Row >= rows) continue;
    if (inWide.empty()) inWide.assign(static_cast<size_t>(rows) * static_cast<size_t>(cols), false);
    for (Integer r = m.Row; r < std::min(rows, m.Row + m.Rows); ++r)
      for (Integer c = m.Col; c < m.Col + m.Cols; ++c)
        inWide[static_cast<size_t>(r) * static_cast<size_t>(cols) + static_cast<size_t>(c)] = true;
  }
  for (Integer r = 0; r < rows; ++r) {
    for (Integer c = 0; c < cols; ++c) {
      const std::u16string_view text = g.Cell(c, r);
      if (text.empty()) continue;
      if (!inWide.empty() && inWide[static_cast<size_t>(r) * static_cast<size_t>(cols) + static_cast<size_t>(c)])
        continue;
      // The lower bound is the width found so far, so a column only grows. With 64 so far and a
      // limit of 500, a text needing 90 gives 90 and one needing 700 gives 500.
      widths[static_cast<size_t>(c)] = std::clamp<Integer>(extent(text), widths[static_cast<size_t>(c)], widest);
    }
  }
  for (const TStringGrid::Merged& m : merged) {
    if (m.Cols < 2 || m.Row >= rows) continue;
    const std::u16string_view text = g.Cell(m.Col, m.Row);
    if (text.empty()) continue;
    Integer across = 0;
    for (Integer c = m.Col; c < m.Col + m.Cols; ++c) across += widths[static_cast<size_t>(c)];
    Integer& last = widths[static_cast<size_t>(m.Col + m.Cols - 1)];
    // Only the shortfall is added. Two columns of 64 hold 128; a merged text needing 150 lacks 22,
    // so the last column becomes 86, unless the limit stops it earlier.
    last = std::min(widest, last + std::max<Integer>(0, extent(text) - across));
  }
  SelectObject(dc, old);
  ReleaseDC(p.hwnd, dc);
  // Holds one edge more than there are columns: widths 64 and 100 give 0, 64, 164. Entry c + 1 is
  // thus the right edge of column c, and the last entry is the total width.
  p.colLeft.assign(1, 0);
  for (Integer w : widths) p.colLeft.push_back(p.colLeft.back() + w);
}

// Clamps the scroll position and shows it on the scroll bars. Showing or hiding
// a bar changes the client area, so the sizes are worked out a second time.
void UpdateScrollBars(TStringGrid& g, GridPeer& p) {
  // Showing or hiding a bar resizes the client area, and the WM_SIZE this sends comes back here
  // while SetScrollInfo is still running. The flag ends that inner call; the second pass takes in
  // the new size.
  if (p.updatingBars) return;
  p.updatingBars = true;
  for (int pass = 0; pass < 2; ++pass) {
    const SIZE client = ClientSize(p.hwnd);
    const Integer page = PageRows(p.hwnd);
    p.topRow = std::clamp<Integer>(p.topRow, 0, std::max(0, g.RowCount() - page));
    const Integer total = p.colLeft.empty() ? 0 : p.colLeft.back();
    p.leftPx = std::clamp<Integer>(p.leftPx, 0, std::max<Integer>(0, total - client.cx));
    // The range's upper end is inclusive, hence the minus one. For 100 rows and a page of 10 the
    // bar stops at 90, the same limit as the clamp above.
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, g.RowCount() - 1,
                  static_cast<UINT>(page), p.topRow, 0};
    SetScrollInfo(p.hwnd, SB_VERT, &si, TRUE);
    si = SCROLLINFO{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(total - 1, 0),
                    static_cast<UINT>(std::max<LONG>(client.cx, 1)), p.leftPx, 0};
    SetScrollInfo(p.hwnd, SB_HORZ, &si, TRUE);
  }
  p.updatingBars = false;
}

// Takes any position, even a negative one or one past the end, because UpdateScrollBars clamps it.
// Comparing afterwards avoids a repaint when the table is already at its edge.
void ScrollTo(TStringGrid& g, GridPeer& p, Integer topRow, Integer leftPx) {
  const Integer oldTop = p.topRow, oldLeft = p.leftPx;
  p.topRow = topRow;
  p.leftPx = leftPx;
  UpdateScrollBars(g, p);
  if (p.topRow != oldTop || p.leftPx != oldLeft) InvalidateRect(p.hwnd, nullptr, FALSE);
}

// Finds the first edge right of the scroll position and steps back one. With edges 0, 64, 164 and
// position 70 that is column 1; with no edges yet the result is 0.
Integer FirstVisibleColumn(const GridPeer& p) {
  auto it = std::upper_bound(p.colLeft.begin(), p.colLeft.end(), p.leftPx);
  return static_cast<Integer>(std::max<std::ptrdiff_t>(0, it - p.colLeft.begin() - 1));
}

void Paint(TStringGrid& g, GridPeer& p) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(p.hwnd, &ps);
  const SIZE client = ClientSize(p.hwnd);
  if (client.cx <= 0 || client.cy <= 0) {
    // Even with nothing to draw the paint must be begun and ended, or Windows would keep sending
    // WM_PAINT.
    EndPaint(p.hwnd, &ps);
    return;
  }
  if (!p.buffer.Get() || p.bufferSize.cx < client.cx || p.bufferSize.cy < client.cy) {
    // The bitmap is kept between paints and replaced only when the client area outgrows it. It is
    // made from the window's DC because a fresh memory DC is monochrome.
    p.buffer.Reset(CreateCompatibleBitmap(dc, client.cx, client.cy));
    p.bufferSize = client;
  }
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ oldBitmap = SelectObject(mem, p.buffer.Get());
  HGDIOBJ oldFont = SelectObject(mem, FontOf(g));
  RECT all{0, 0, client.cx, client.cy};
  FillRect(mem, &all, GetSysColorBrush(COLOR_WINDOW));
  SetBkMode(mem, TRANSPARENT);
  SetTextColor(mem, GetSysColor(g.Enabled() ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
  TEXTMETRICW tm;
  GetTextMetricsW(mem, &tm);
  HBRUSH line = CreateSolidBrush(kLineColor);

  const Integer cols = g.ColCount();
  const Integer firstCol = FirstVisibleColumn(p);
  // One cell: its text in one line (line breaks shown by a mark), vertically
  // centred, and its right and bottom lines.
  auto cell = [&](Integer c0, Integer r0, Integer c1, Integer r1) {
    const Integer x = p.colLeft[static_cast<size_t>(c0)] - p.leftPx;
    // The last pixel before the next column belongs to the grid line. For edges 0 and 64,
    // unscrolled, the text is clipped to pixels 0 to 62 and the line lies on 63.
    const Integer right = p.colLeft[static_cast<size_t>(c1)] - p.leftPx - 1;
    const Integer y = (r0 - p.topRow) * kRowHeight, bottom = (r1 - p.topRow) * kRowHeight - 1;
    RECT box{x, y, right, bottom};
    const std::u16string_view text = g.Cell(c0, r0);
    if (!text.empty()) {
      const String shown = TStringGrid::ShownText(text);
      ExtTextOutW(mem, x + kPad, y + (bottom - y - tm.tmHeight) / 2, ETO_CLIPPED, &box,
                  W(shown), static_cast<UINT>(shown.size()), nullptr);
    }
    RECT vline{right, y, right + 1, bottom + 1};
    RECT hline{x, bottom, right + 1, bottom + 1};
    FillRect(mem, &vline, line);
    FillRect(mem, &hline, line);
  };
  // Merged ranges in view: drawn whole, over the cells they cover.
  const Integer lastRow = p.topRow + client.cy / kRowHeight + 1;
  std::vector<const TStringGrid::Merged*> inView;
  for (const TStringGrid::Merged& m : g.MergedRanges()) {
    if (m.Row > lastRow) break;  // sorted by row
    if (m.Row + m.Rows > p.topRow) inView.push_back(&m);
  }
  auto covered = [&](Integer c, Integer r) {
    return std::any_of(inView.begin(), inView.end(), [&](const TStringGrid::Merged* m) {
      return m->Col <= c && c < m->Col + m->Cols && m->Row <= r && r < m->Row + m->Rows;
    });
  };
  // Starts at the top row and leaves when the window is full, so the work depends on the window's
  // size and not on the table's length.
  for (Integer r = p.topRow, y = 0; r < g.RowCount() && y < client.cy; ++r, y += kRowHeight) {
    for (Integer c = firstCol; c < cols; ++c) {
      if (p.colLeft[static_cast<size_t>(c)] - p.leftPx >= client.cx) break;
      if (!inView.empty() && covered(c, r)) continue;
      cell(c, r, c + 1, r + 1);
    }
  }
  // A range may begin above or left of the view. Its coordinates are then negative and the
  // bitmap's edge cuts it off, so its text stays in place relative to the whole block while
  // scrolling.
  for (const TStringGrid::Merged* m : inView) cell(m->Col, m->Row, m->Col + m->Cols, m->Row + m->Rows);
  if (GetFocus() == p.hwnd) {
    RECT focus{1, 1, client.cx - 1, client.cy - 1};
    DrawFocusRect(mem, &focus);
  }
  DeleteObject(line);
  BitBlt(dc, 0, 0, client.cx, client.cy, mem, 0, 0, SRCCOPY);
  // The buffer must leave the DC before the DC is deleted, since it is used again by the next
  // paint.
  SelectObject(mem, oldFont);
  SelectObject(mem, oldBitmap);
  DeleteDC(mem);
  EndPaint(p.hwnd, &ps);
}

// Works out the wanted position without limiting it, which is left to ScrollTo. Codes not listed,
// such as the end of a scroll, keep the current position.
Integer ScrollCode(HWND h, int bar, WPARAM wp, Integer pos, Integer line, Integer page, Integer end) {
  switch (LOWORD(wp)) {
    case SB_LINEUP: return pos - line;
    case SB_LINEDOWN: return pos + line;
    case SB_PAGEUP: return pos - page;
    case SB_PAGEDOWN: return pos + page;
    case SB_TOP: return 0;
    case SB_BOTTOM: return end;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
      // The 32-bit track position: wParam holds only 16 bits, too few for long tables.
      SCROLLINFO si{sizeof si, SIF_TRACKPOS, 0, 0, 0, 0, 0};
      GetScrollInfo(h, bar, &si);
      return si.nTrackPos;
    }
  }
  return pos;
}

LRESULT GridMessage(TStringGrid& g, GridPeer& p, HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  const Integer page = PageRows(h);
  const Integer width = ClientSize(h).cx;
  const Integer total = p.colLeft.empty() ? 0 : p.colLeft.back();
  switch (msg) {
    case WM_PAINT:
      Paint(g, p);
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the paint covers everything
    case WM_SIZE:
      UpdateScrollBars(g, p);
      InvalidateRect(h, nullptr, FALSE);
      return 0;
    case WM_VSCROLL:
      ScrollTo(g, p, ScrollCode(h, SB_VERT, wp, p.topRow, 1, page, g.RowCount()), p.leftPx);
      return 0;
    case WM_HSCROLL:
      ScrollTo(g, p, p.topRow, ScrollCode(h, SB_HORZ, wp, p.leftPx, kDefaultColWidth / 4, width, total));
      return 0;
    case WM_MOUSEWHEEL: {
      // Zero means the setting has not been read since the start or the last WM_SETTINGCHANGE; if
      // Windows cannot tell, 3 lines are used.
      if (p.wheelLines == 0 && !SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &p.wheelLines, 0))
        p.wheelLines = 3;
      const UINT lines = p.wheelLines == WHEEL_PAGESCROLL ? static_cast<UINT>(page) : p.wheelLines;
      // Fine wheels send less than a full notch at a time, so the remainder is carried over. Three
      // messages of 50 add up to 150: one notch of 120 is scrolled and 30 stays. Negative turns
      // work alike, as the division rounds towards zero.
      p.wheelRest += GET_WHEEL_DELTA_WPARAM(wp);
      const Integer notches = p.wheelRest / WHEEL_DELTA;
      p.wheelRest -= notches * WHEEL_DELTA;
      // A positive turn is away from the user and moves towards the first row, hence the
      // subtraction.
      ScrollTo(g, p, p.topRow - notches * static_cast<Integer>(lines), p.leftPx);
      return 0;
    }
    case WM_KEYDOWN: {
      const bool ctrl = GetKeyState(VK_CONTROL) < 0;
      const Integer col = FirstVisibleColumn(p);
      switch (wp) {
        case VK_UP: ScrollTo(g, p, p.topRow - 1, p.leftPx); return 0;
        case VK_DOWN: ScrollTo(g, p, p.topRow + 1, p.leftPx); return 0;
        case VK_PRIOR: ScrollTo(g, p, p.topRow - page, p.leftPx); return 0;
        case VK_NEXT: ScrollTo(g, p, p.topRow + page, p.leftPx); return 0;
        case VK_HOME: ScrollTo(g, p, ctrl ? 0 : p.topRow, 0); return 0;
        case VK_END: ScrollTo(g, p, ctrl ? g.RowCount() : p.topRow, total); return 0;
        case VK_LEFT:
          // A column that is partly scrolled out is first brought to its own left edge, and only
          // then the one before it. With edges 0, 64, 164, position 70 goes to 64 and then to 0.
          if (!p.colLeft.empty())
            ScrollTo(g, p, p.topRow,
                     p.leftPx > p.colLeft[static_cast<size_t>(col)] ? p.colLeft[static_cast<size_t>(col)]
                                                                    : p.colLeft[static_cast<size_t>(std::max(col - 1, 0))]);
          return 0;
        case VK_RIGHT:
          if (!p.colLeft.empty())
            ScrollTo(g, p, p.topRow, p.colLeft[static_cast<size_t>(std::min(col + 1, g.ColCount()))]);
          return 0;
      }
      break;
    }
    case WM_SETTINGCHANGE:
      p.wheelLines = 0;  // the wheel setting may have changed
      break;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS;  // Tab, Enter and Esc stay with the window
    case WM_LBUTTONDOWN:
      SetFocus(h);
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // The focus rectangle is part of the painted picture, so gaining or losing the focus needs a
      // repaint.
      InvalidateRect(h, nullptr, FALSE);
      return 0;
    case WM_SETFONT:
      if (lp) InvalidateRect(h, nullptr, FALSE);
      return 0;
  }
  return DefWindowProcW(h, msg, wp, lp);
}

LRESULT CALLBACK GridProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  auto* g = dynamic_cast<TStringGrid*>(Attach(h, msg, lp));
  GridPeer* p = g ? GridPeerOf(*g) : nullptr;
  // Messages can arrive while the window is still being created; until the peer exists and holds
  // this very handle, they get the default handling.
  if (!p || p->hwnd != h) return DefWindowProcW(h, msg, wp, lp);
  return GridMessage(*g, *p, h, msg, wp, lp);
}

}  // namespace

// Has to run before the first grid window is created. The class has no background brush, since
// Paint fills the whole client area itself.
void RegisterGridClass() {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpfnWndProc = GridProc;
  wc.lpszClassName = kGridClass;
  RegisterClassExW(&wc);
}

// A new table starts at its top-left corner. The columns are measured before the scroll bars are
// updated, because the horizontal range and its clamp use the total width from colLeft. Without a
// window there is nothing to do.
void GridTableChanged(TStringGrid& grid) {
  GridPeer* p = GridPeerOf(grid);
  if (!p || !p->hwnd) return;
  p->topRow = 0;
  p->leftPx = 0;
  MeasureColumns(grid, *p);
  UpdateScrollBars(grid, *p);
  InvalidateRect(p->hwnd, nullptr, FALSE);
}

}  // namespace ui::win32
