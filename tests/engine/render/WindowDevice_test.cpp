// The window's first size: as large as the display's usable area allows at the design's aspect.
#include "engine/render/WindowDevice.h"

#include <gtest/gtest.h>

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
      {{1920, 40}, fallback},       // no room for anything beyond the title bar
      {{150, 1200}, fallback},      // too narrow to be of use
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.usable.w << " x " << c.usable.h);
    PixelSize s = FirstWindowSize(c.usable, fallback);
    EXPECT_EQ(s.w, c.expected.w);
    EXPECT_EQ(s.h, c.expected.h);
    if (!(s == fallback)) {
      EXPECT_LE(s.w, c.usable.w);
      EXPECT_LE(s.h + 48, c.usable.h);
    }
  }
}
