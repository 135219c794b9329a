// Fills the grid window with a table of 100,000 rows × 20 columns and scrolls
// it page by page, row by row and by the mouse wheel, painting every step at
// once; prints the time of the fill and the time per painted step.
//
//   grid_bench [rows] [cols]
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ui/Components.h"

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

String Text(const std::string& s) { return String(s.begin(), s.end()); }

// Sends the same message n times, painting after each; returns ms per step.
double Steps(HWND grid, int n, UINT msg, WPARAM wp, LPARAM lp) {
  const auto start = Clock::now();
  for (int i = 0; i < n; ++i) {
    SendMessageW(grid, msg, wp, lp);
    UpdateWindow(grid);
  }
  return MsSince(start) / n;
}

}  // namespace

int main(int argc, char** argv) {
  const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
  const int cols = argc > 2 ? std::atoi(argv[2]) : 20;
  ui::TApplication app;
  app.Initialize();
  ui::TForm form;
  form.SetCaption(u"grid_bench");
  form.SetClientSize(478, 348);
  form.SetFont(u"Tahoma", 13);
  ui::TStringGrid grid(&form);
  grid.SetBounds(8, 8, 462, 330);
  form.Show();
  HWND formHwnd = FindWindowW(L"Q362Form", L"grid_bench");
  HWND gridHwnd = formHwnd ? FindWindowExW(formHwnd, nullptr, L"Q362Grid", nullptr) : nullptr;
  if (!gridHwnd) {
    std::printf("grid_bench: no grid window (is there a screen?)\n");
    return 1;
  }

  // The table stays with its owner, as the window's table does; the grid
  // reads the cells it paints.
  std::vector<String> cells;
  cells.reserve(static_cast<size_t>(rows) * cols);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c)
      cells.push_back(c % 3 == 1 ? u"表の文字" + Text(std::to_string(r)) : Text(std::to_string(r * 100 + c)));
  auto start = Clock::now();
  grid.SetCells(cols, rows, [&cells, cols](Integer c, Integer r) -> std::u16string_view {
    return cells[static_cast<size_t>(r) * cols + c];
  });
  UpdateWindow(gridHwnd);
  std::printf("fill %d rows x %d cols, read in place (widths measured, first paint): %.1f ms\n",
              rows, cols, MsSince(start));
  {
    // For comparison: the grid given its own copy of every cell.
    std::vector<String> copy(cells);
    start = Clock::now();
    grid.SetTable(cols, rows, std::move(copy));
    UpdateWindow(gridHwnd);
    std::printf("fill with a copy handed to the grid (same work + the move): %.1f ms\n",
                MsSince(start));
    grid.SetCells(cols, rows, [&cells, cols](Integer c, Integer r) -> std::u16string_view {
      return cells[static_cast<size_t>(r) * cols + c];
    });
  }

  std::printf("page down, painted:   %.3f ms per step\n", Steps(gridHwnd, 2000, WM_KEYDOWN, VK_NEXT, 0));
  SendMessageW(gridHwnd, WM_KEYDOWN, VK_HOME, 0);
  std::printf("row down, painted:    %.3f ms per step\n", Steps(gridHwnd, 2000, WM_KEYDOWN, VK_DOWN, 0));
  std::printf("wheel notch, painted: %.3f ms per step\n",
              Steps(gridHwnd, 2000, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0));
  std::printf("column right, painted: %.3f ms per step\n", Steps(gridHwnd, cols - 1, WM_KEYDOWN, VK_RIGHT, 0));
  start = Clock::now();
  SendMessageW(gridHwnd, WM_VSCROLL, SB_BOTTOM, 0);
  UpdateWindow(gridHwnd);
  std::printf("jump to the last row: %.3f ms\n", MsSince(start));
  form.Close();
  return 0;
}
