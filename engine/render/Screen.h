#pragma once
// The game's view of the screen: a 1080 x 2340 portrait design space (y up, origin bottom-left),
// letterboxed into whatever output the renderer has. Canvas and world units are design units; the
// letterbox maps them to output pixels.
#include "engine/core/Math.h"
#include "engine/render/RenderDevice.h"

namespace Engine {

class Screen {
 public:
  static constexpr int DesignWidth = 1080;
  static constexpr int DesignHeight = 2340;
  static constexpr Vec2 DesignSize() { return {DesignWidth, DesignHeight}; }

  // The largest rectangle of the design's aspect centred in an output of this size (pixels, y down).
  static Rect Letterbox(PixelSize output);

  // Set by the renderer: the output's pixel size and, for a window, its size in screen points
  // (pointer coordinates come in points; on high-DPI screens there are more pixels than points).
  static void SetOutput(PixelSize pixels, PixelSize points);
  static void Reset();

  // The pixel size of the game's view (the letterboxed area), as the game reads "the screen". It
  // always has the design's aspect (up to rounding): the bars are not part of it.
  static int Width();
  static int Height();
  // The view within the output, in pixels (y down).
  static Rect View();
  // The whole output in pixels, letterbox bars included (the device's screen or window).
  static PixelSize OutputSize();
  // Output pixels per design unit; 0 while the view has no pixels.
  static float PixelsPerUnit();

  // Output pixel (y down) to design units (y up), and back.
  static Vec2 PixelToDesign(Vec2 pixel);
  static Vec2 DesignToPixel(Vec2 design);
  // A window point (mouse and touch coordinates) to design units.
  static Vec2 PointToDesign(Vec2 point);
};

}  // namespace Engine
