// The window's first size: as large as the display's usable area allows at the design's aspect; full
// screen both ways on a bare X server.
#include "engine/render/WindowDevice.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

using Engine::FirstWindowSize;
using Engine::PixelSize;

TEST(WindowDeviceTest, TheFirstSizeFillsTheUsableAreaAtTheDesignsAspect) {
  const PixelSize fallback{450, 975};
  struct Case {
    PixelSize usable;
    PixelSize expected;
  } cases[] = {
      {{1920, 1200}, {531, 1152}},  // a landscape desktop: the height decides
      {{1920, 1032}, {454, 984}},   // a taskbar takes some of it
      {{3840, 2112}, {952, 2064}},  // a large display: larger than today's fixed size
      {{400, 2000}, {400, 866}},    // a narrow area: the width decides
      {{0, 0}, fallback},           // the display reports nothing: today's size
      {{-1, 900}, fallback},        //
      {{150, 1200}, {150, 325}},    // a small display: smaller than the usual minimum, inside it
      {{1920, 300}, {116, 252}},    //
      {{1920, 40}, {18, 40}},       // lower than the title bar's allowance: the whole height
      {{1, 1}, {1, 1}},             //
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.usable.w << " x " << c.usable.h);
    PixelSize s = FirstWindowSize(c.usable, fallback);
    EXPECT_EQ(s.w, c.expected.w);
    EXPECT_EQ(s.h, c.expected.h);
    if (!(s == fallback)) {
      EXPECT_LE(s.w, c.usable.w);
      EXPECT_LE(s.h, c.usable.h);
      if (c.usable.h > 48) EXPECT_LE(s.h + 48, c.usable.h);
    }
  }
}

// On an X server without a window manager (Xvfb) the full-screen request alone neither resizes nor
// restores the window: full screen is entered over the whole display and left back at the earlier
// size, both ways. Runs where DISPLAY names an X server (`Xvfb :99 & DISPLAY=:99 ctest -R
// WindowDeviceOnX`); skipped elsewhere, since the suite needs no display.
TEST(WindowDeviceOnX, FullScreenTogglesBothWays) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "no X display";
  setenv("SDL_VIDEODRIVER", "x11", 1);
  Engine::WindowDevice device;
  if (!device.Ok()) GTEST_SKIP() << "no window on " << display << ": " << device.Error();
  const auto settle = [] {
    for (int i = 0; i < 30; ++i) {
      SDL_Event e;
      while (SDL_PollEvent(&e)) {
      }
      SDL_Delay(10);
    }
  };
  const auto size = [&] {
    PixelSize s;
    SDL_GetWindowSize(device.Window(), &s.w, &s.h);
    return s;
  };
  settle();
  const PixelSize windowed = size();
  SDL_Rect bounds{};
  ASSERT_EQ(SDL_GetDisplayBounds(0, &bounds), 0);
  device.ToggleFullscreen();
  settle();
  EXPECT_TRUE(device.IsFullscreen());
  EXPECT_EQ(size(), (PixelSize{bounds.w, bounds.h})) << "over the whole display";
  device.ToggleFullscreen();
  settle();
  EXPECT_FALSE(device.IsFullscreen());
  EXPECT_EQ(size(), windowed) << "back at the earlier size";
}
