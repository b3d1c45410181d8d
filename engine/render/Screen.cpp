/*
 * Keeps one process-wide record of the output size and the letterboxed view, which SetOutput
 * refreshes and the conversions read. Window points are first scaled to output pixels, then mapped
 * through the view into design units with y flipped.
 */
#include "engine/render/Screen.h"

#include <cmath>

namespace Engine {
namespace {

struct State {
  PixelSize pixels{Screen::DesignWidth, Screen::DesignHeight};
  PixelSize points{Screen::DesignWidth, Screen::DesignHeight};
  Rect view{0, 0, Screen::DesignWidth, Screen::DesignHeight};
};
State& S() {
  static State s;
  return s;
}

}  // namespace

// The smaller scale wins so that both sides fit. A 1920 x 1080 output gives min(1.78, 0.4615),
// hence a view of 498 x 1080 at x = 711, y = 0.
Rect Screen::Letterbox(PixelSize output) {
  if (output.w <= 0 || output.h <= 0) return {0, 0, 0, 0};
  float scale = std::min(output.w / static_cast<float>(DesignWidth), output.h / static_cast<float>(DesignHeight));
  float w = std::round(DesignWidth * scale), h = std::round(DesignHeight * scale);
  return {std::floor((output.w - w) / 2), std::floor((output.h - h) / 2), w, h};
}

void Screen::SetOutput(PixelSize pixels, PixelSize points) {
  State& s = S();
  s.pixels = pixels;
  // Without a usable point size, points count as pixels and PointToDesign scales by 1.
  s.points = (points.w > 0 && points.h > 0) ? points : pixels;
  s.view = Letterbox(pixels);
}

void Screen::Reset() { S() = State{}; }

int Screen::Width() { return static_cast<int>(S().view.w); }
int Screen::Height() { return static_cast<int>(S().view.h); }
Rect Screen::View() { return S().view; }
PixelSize Screen::OutputSize() { return S().pixels; }

float Screen::PixelsPerUnit() {
  const Rect& v = S().view;
  // A view that rounds to no pixels (a 1 x 1 output, a sliver) shows nothing at all.
  return v.w > 0 && v.h > 0 ? v.w / DesignWidth : 0.0f;
}

Vec2 Screen::PixelToDesign(Vec2 p) {
  const Rect& v = S().view;
  if (v.w <= 0 || v.h <= 0) return {};
  return {(p.x - v.x) * DesignWidth / v.w, (v.y + v.h - p.y) * DesignHeight / v.h};
}

// Divides only by the design constants, so unlike PixelToDesign it needs no guard for an empty
// view.
Vec2 Screen::DesignToPixel(Vec2 d) {
  const Rect& v = S().view;
  return {v.x + d.x * v.w / DesignWidth, v.y + v.h - d.y * v.h / DesignHeight};
}

Vec2 Screen::PointToDesign(Vec2 point) {
  const State& s = S();
  float kx = s.points.w > 0 ? s.pixels.w / static_cast<float>(s.points.w) : 1.0f;
  float ky = s.points.h > 0 ? s.pixels.h / static_cast<float>(s.points.h) : 1.0f;
  return PixelToDesign({point.x * kx, point.y * ky});
}

}  // namespace Engine
