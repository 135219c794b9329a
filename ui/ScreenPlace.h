// Where a window goes on the screen when the place it remembers may lie on a
// monitor that is no longer there.
#pragma once

#include <cstdint>
#include <vector>

struct ScreenRect {
  std::int64_t left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
};

// The window's outer rectangle, moved only when no part of its title bar (the
// strip `titleHeight` tall along its top) lies on any work area: then it goes
// onto the work area nearest to it, its size kept, as far inside as fits. A
// window the user can reach by its title bar stays exactly where it is.
// Without work areas the window stays where it is.
ScreenRect PlaceOnScreen(const ScreenRect& window, std::int64_t titleHeight,
                         const std::vector<ScreenRect>& workAreas);
