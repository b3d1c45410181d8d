#include "engine/render/Painter.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/render/Screen.h"

namespace Engine {
namespace {

constexpr float kRadToDeg = 57.29577951308232f;

uint8_t To8(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

Rect Intersect(const Rect& a, const Rect& b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

}  // namespace

Painter::Painter(RenderDevice& device) : device_(device) {}

void Painter::BeginFrame(PixelSize windowPoints) {
  Prepare(windowPoints);
  Clear(false);
}

void Painter::Prepare(PixelSize windowPoints) {
  PixelSize out = device_.OutputSize();
  Screen::SetOutput(out, windowPoints);
  view_ = Screen::View();
  scale_ = Screen::PixelsPerUnit();
  drawCalls_ = 0;
  clips_.clear();
  drawBlend_ = -1;
}

void Painter::Clear(bool viewCovered) {
  SDL_Renderer* r = device_.Renderer();
  if (!r) return;
  SDL_RenderSetClipRect(r, nullptr);
  SetDrawBlend(false);
  SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
  if (!viewCovered) {
    SDL_RenderClear(r);
    if (clear_ != Color::Black()) {
      SDL_SetRenderDrawColor(r, To8(clear_.r), To8(clear_.g), To8(clear_.b), 255);
      SDL_FRect v{view_.x, view_.y, view_.w, view_.h};
      SDL_RenderFillRectF(r, &v);
    }
  } else {
    // Only the bars around the view: what comes next covers the view.
    PixelSize out = device_.OutputSize();
    PixelRect v = ViewPixels();
    SDL_Rect bars[4] = {{0, 0, out.w, v.y},
                        {0, v.y + v.h, out.w, out.h - v.y - v.h},
                        {0, v.y, v.x, v.h},
                        {v.x + v.w, v.y, out.w - v.x - v.w, v.h}};
    for (const SDL_Rect& bar : bars) {
      if (bar.w > 0 && bar.h > 0) SDL_RenderFillRect(r, &bar);
    }
  }
  ApplyClip();
}

void Painter::EndFrame() {
  device_.Present();
  device_.CollectGarbage();
}

PixelRect Painter::ViewPixels() const {
  const Rect& c = view_;
  int x0 = static_cast<int>(std::floor(c.x)), y0 = static_cast<int>(std::floor(c.y));
  return {x0, y0, static_cast<int>(std::ceil(c.x + c.w)) - x0, static_cast<int>(std::ceil(c.y + c.h)) - y0};
}

void Painter::ApplyClip() {
  SDL_Renderer* r = device_.Renderer();
  if (!r) return;
  Rect c = clips_.empty() ? view_ : clips_.back();
  SDL_Rect rc{static_cast<int>(std::floor(c.x)), static_cast<int>(std::floor(c.y)),
              static_cast<int>(std::ceil(c.x + c.w)) - static_cast<int>(std::floor(c.x)),
              static_cast<int>(std::ceil(c.y + c.h)) - static_cast<int>(std::floor(c.y))};
  if (rc.w <= 0 || rc.h <= 0) rc = {0, 0, 0, 0};
  SDL_RenderSetClipRect(r, &rc);
}

void Painter::PushClip(const Rect& design) {
  Vec2 a = Screen::DesignToPixel(design.Min());
  Vec2 b = Screen::DesignToPixel(design.Max());
  Rect px{std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
  Rect base = clips_.empty() ? view_ : clips_.back();
  clips_.push_back(Intersect(base, px));
  ApplyClip();
}

void Painter::SetClip(const Rect* design) {
  clips_.clear();
  if (design) {
    PushClip(*design);
  } else {
    ApplyClip();
  }
}

void Painter::PopClip() {
  if (!clips_.empty()) clips_.pop_back();
  ApplyClip();
}

void Painter::SetDrawBlend(bool blended) {
  const int mode = blended ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE;
  if (drawBlend_ == mode) return;
  SDL_SetRenderDrawBlendMode(device_.Renderer(), static_cast<SDL_BlendMode>(mode));
  drawBlend_ = mode;
}

bool Painter::CopiesWithoutBlending(const Sprite& sprite, Color tint) const {
  const auto& pixels = sprite.Pixels();
  return shortcuts_ && pixels && pixels->Opaque() && To8(tint.r) == 255 && To8(tint.g) == 255 && To8(tint.b) == 255 &&
         To8(tint.a) == 255;
}

bool Painter::FillsWithoutBlending(Color color) const { return shortcuts_ && To8(color.a) == 255; }

Painter::Placement Painter::Place(const Affine& world, const Rect& local) const {
  const float k = scale_;
  Placement p;
  if (std::fabs(world.b) < 1e-6f && std::fabs(world.c) < 1e-6f) {
    // Axis-aligned: the common case, a plain (possibly mirrored) copy.
    Vec2 p0 = world.Apply(local.Min()), p1 = world.Apply(local.Max());
    float x0 = view_.x + p0.x * k, x1 = view_.x + p1.x * k;
    float yBottom = view_.y + view_.h - p0.y * k, yTop = view_.y + view_.h - p1.y * k;
    if (x1 < x0) {
      std::swap(x0, x1);
      p.flip |= SDL_FLIP_HORIZONTAL;
    }
    if (yTop > yBottom) {
      std::swap(yTop, yBottom);
      p.flip |= SDL_FLIP_VERTICAL;
    }
    p.dst = {x0, yTop, x1 - x0, yBottom - yTop};
    p.upright = p.flip == SDL_FLIP_NONE;
    return p;
  }
  // Rotated: SDL rotates clockwise on a y-down screen, our angles run counter-clockwise with y up.
  float sx = std::sqrt(world.a * world.a + world.b * world.b);
  float sy = std::sqrt(world.c * world.c + world.d * world.d);
  float det = world.a * world.d - world.b * world.c;
  Vec2 centre = world.Apply(local.Center());
  float w = std::fabs(local.w) * sx * k, h = std::fabs(local.h) * sy * k;
  float cx = view_.x + centre.x * k, cy = view_.y + view_.h - centre.y * k;
  p.dst = {cx - w / 2, cy - h / 2, w, h};
  if (det < 0) p.flip |= SDL_FLIP_VERTICAL;
  if (local.w < 0) p.flip ^= SDL_FLIP_HORIZONTAL;
  if (local.h < 0) p.flip ^= SDL_FLIP_VERTICAL;
  p.angle = -std::atan2(world.b, world.a) * kRadToDeg;
  p.upright = false;
  return p;
}

bool Painter::CoversView(const Affine& world, const Rect& local) const {
  if (local.w <= 0 || local.h <= 0) return false;
  Placement p = Place(world, local);
  if (!p.upright) return false;
  // The software renderer keeps the whole pixels of a rectangle's corner and size (truncated).
  const int x = static_cast<int>(p.dst.x), y = static_cast<int>(p.dst.y);
  const int w = static_cast<int>(p.dst.w), h = static_cast<int>(p.dst.h);
  const PixelRect v = ViewPixels();
  const bool wholePixels = x <= v.x && y <= v.y && x + w >= v.x + v.w && y + h >= v.y + v.h;
  // A renderer that samples pixel centres covers them all too.
  const bool centres = p.dst.x <= v.x + 0.5f && p.dst.y <= v.y + 0.5f && p.dst.x + p.dst.w >= v.x + v.w - 0.5f &&
                       p.dst.y + p.dst.h >= v.y + v.h - 0.5f;
  return wholePixels && centres;
}

void Painter::DrawSprite(const Sprite& sprite, const Affine& world, const Rect& local, Color tint, const Rect& uv) {
  const auto& pixels = sprite.Pixels();
  if (!pixels || !device_.Renderer() || local.w == 0 || local.h == 0 || tint.a <= 0) return;
  PixelRect r = sprite.Rect();
  PixelRect src{r.x + static_cast<int>(std::lround(uv.x * r.w)),
                r.y + static_cast<int>(std::lround((1 - uv.y - uv.h) * r.h)), static_cast<int>(std::lround(uv.w * r.w)),
                static_cast<int>(std::lround(uv.h * r.h))};
  if (src.w <= 0 || src.h <= 0) return;
  Placement p = Place(world, local);
  const bool blended = !(p.upright && CopiesWithoutBlending(sprite, tint));
  SDL_Texture* t = pixels->TextureFor(device_, blended);
  if (!t) return;
  Issue(t, src, p, tint, blended);
}

void Painter::DrawTexture(SDL_Texture* texture, const PixelRect& source, const Affine& world, const Rect& local,
                          Color tint) {
  if (!device_.Renderer() || !texture || local.w == 0 || local.h == 0 || tint.a <= 0) return;
  Issue(texture, source, Place(world, local), tint, true);
}

void Painter::Issue(SDL_Texture* texture, const PixelRect& source, const Placement& p, Color tint, bool blended) {
  SDL_Renderer* r = device_.Renderer();
  SDL_SetTextureColorMod(texture, To8(tint.r), To8(tint.g), To8(tint.b));
  SDL_SetTextureAlphaMod(texture, To8(tint.a));
  SDL_Rect src{source.x, source.y, source.w, source.h};
  if (recorder_) Record(texture, source, p.dst, p.angle, p.flip, tint, blended);
  if (p.angle == 0 && p.flip == SDL_FLIP_NONE) {
    SDL_RenderCopyF(r, texture, &src, &p.dst);
  } else {
    SDL_RenderCopyExF(r, texture, &src, &p.dst, p.angle, nullptr, static_cast<SDL_RendererFlip>(p.flip));
  }
  ++drawCalls_;
}

void Painter::Record(SDL_Texture* t, const PixelRect& src, const SDL_FRect& dst, double angle, int flip, Color c,
                     bool blended) {
  recorder_->push_back(
      {t, src, dst.x, dst.y, dst.w, dst.h, angle, flip, To8(c.r), To8(c.g), To8(c.b), To8(c.a), blended});
}

void Painter::FillRect(const Affine& world, const Rect& local, Color color) {
  SDL_Renderer* r = device_.Renderer();
  if (!r || color.a <= 0 || local.w == 0 || local.h == 0) return;
  const float k = scale_;
  auto px = [&](Vec2 p) {
    Vec2 d = world.Apply(p);
    return SDL_FPoint{view_.x + d.x * k, view_.y + view_.h - d.y * k};
  };
  SDL_Color c{To8(color.r), To8(color.g), To8(color.b), To8(color.a)};
  if (std::fabs(world.b) < 1e-6f && std::fabs(world.c) < 1e-6f) {
    SDL_FPoint a = px(local.Min()), b = px(local.Max());
    SDL_FRect rc{std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
    SetDrawBlend(!FillsWithoutBlending(color));
    SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
    SDL_RenderFillRectF(r, &rc);
    ++drawCalls_;
    return;
  }
  SDL_Vertex v[4];
  Vec2 corners[4] = {local.Min(), {local.x, local.y + local.h}, local.Max(), {local.x + local.w, local.y}};
  for (int i = 0; i < 4; ++i) v[i] = SDL_Vertex{px(corners[i]), c, SDL_FPoint{0, 0}};
  const int idx[6] = {0, 1, 2, 0, 2, 3};
  SetDrawBlend(true);  // untextured geometry draws in the renderer's draw blend mode
  SDL_RenderGeometry(r, nullptr, v, 4, idx, 6);
  ++drawCalls_;
}

}  // namespace Engine
