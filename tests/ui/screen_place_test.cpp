// A remembered window position that lies off every monitor.
#include <gtest/gtest.h>

#include <climits>

#include "ui/ScreenPlace.h"

namespace {

TEST(ScreenPlace, OffScreenWindowsComeToTheNearestMonitor) {
  // A 1920 x 1080 monitor with a 40-pixel task bar at the bottom, and a second
  // one of 1280 x 1024 to its left.
  const ScreenRect main{0, 0, 1920, 1040};
  const ScreenRect left{-1280, 0, 0, 1024};
  const std::int64_t w = 484, h = 377, title = 31;
  struct Case {
    const char* what;
    std::int64_t x, y;
    std::vector<ScreenRect> areas;
    std::int64_t wantX, wantY;
  };
  const Case cases[] = {
      // visible: kept exactly, even when most of the window is off screen
      {"default place", 50, 50, {main}, 50, 50},
      {"title bar partly on the right edge", 1900, 500, {main}, 1900, 500},
      {"title bar's last row on screen", 100, 1040 - 1, {main}, 100, 1039},
      {"on the second monitor", -1000, 200, {main, left}, -1000, 200},
      {"title bar above, window below on screen", 100, -30, {main}, 100, -30},
      // off every screen: onto the nearest one, size kept
      {"beyond the right bottom corner", 3000, 2500, {main}, 1920 - w, 1040 - h},
      {"a minimised window's place", -32000, -32000, {main}, 0, 0},
      {"largest int", INT_MAX, INT_MAX, {main}, 1920 - w, 1040 - h},
      {"smallest int", INT_MIN, 300, {main}, 0, 300},
      {"a monitor that was unplugged", -1000, 200, {main}, 0, 200},
      {"left of the second monitor", -5000, 100, {main, left}, -1280, 100},
      {"title bar just above the screen", 100, -title, {main}, 100, 0},
      {"under the task bar", 100, 1040, {main}, 100, 1040 - h},
      // nothing known about the screen: unchanged
      {"no monitors", 3000, 2500, {}, 3000, 2500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ScreenRect got = PlaceOnScreen({c.x, c.y, c.x + w, c.y + h}, title, c.areas);
    EXPECT_EQ(got.left, c.wantX);
    EXPECT_EQ(got.top, c.wantY);
    EXPECT_EQ(got.right - got.left, w);
    EXPECT_EQ(got.bottom - got.top, h);
  }
}

TEST(ScreenPlace, WindowLargerThanTheWorkAreaKeepsItsTitleBarOnIt) {
  const ScreenRect small{0, 0, 320, 200};
  const ScreenRect got = PlaceOnScreen({5000, 5000, 5484, 5377}, 31, {small});
  EXPECT_EQ(got.left, 0);
  EXPECT_EQ(got.top, 0);
}

}  // namespace
