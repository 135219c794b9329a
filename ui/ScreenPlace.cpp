#include "ui/ScreenPlace.h"

#include <algorithm>
#include <limits>

namespace {

bool Overlap(const ScreenRect& a, const ScreenRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// How far apart two rectangles are (0 when they touch or overlap), squared.
std::int64_t GapSquared(const ScreenRect& a, const ScreenRect& b) {
  const std::int64_t dx = std::max<std::int64_t>({0, b.left - a.right, a.left - b.right});
  const std::int64_t dy = std::max<std::int64_t>({0, b.top - a.bottom, a.top - b.bottom});
  // Coordinates come from a file and may be anything an int holds: keep the
  // square from overflowing.
  const std::int64_t cap = std::int64_t{1} << 31;
  const std::int64_t x = std::min(dx, cap), y = std::min(dy, cap);
  return x * x + y * y;
}

}  // namespace

ScreenRect PlaceOnScreen(const ScreenRect& window, std::int64_t titleHeight,
                         const std::vector<ScreenRect>& workAreas) {
  ScreenRect title = window;
  title.bottom = window.top + std::max<std::int64_t>(titleHeight, 1);
  const ScreenRect* nearest = nullptr;
  std::int64_t best = std::numeric_limits<std::int64_t>::max();
  for (const ScreenRect& area : workAreas) {
    if (Overlap(title, area)) return window;
    const std::int64_t gap = GapSquared(window, area);
    if (gap < best) {
      best = gap;
      nearest = &area;
    }
  }
  if (!nearest) return window;
  const std::int64_t width = window.right - window.left;
  const std::int64_t height = window.bottom - window.top;
  // Inside the area where it fits; a window larger than the area keeps its
  // top-left corner (and so its title bar) on it.
  const std::int64_t left =
      std::max(nearest->left, std::min(window.left, nearest->right - width));
  const std::int64_t top = std::max(nearest->top, std::min(window.top, nearest->bottom - height));
  return {left, top, left + width, top + height};
}
