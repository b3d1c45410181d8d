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
  PixelSize out = device_.OutputSize();
  Screen::SetOutput(out, windowPoints);
  view_ = Screen::View();
  scale_ = Screen::PixelsPerUnit();
  drawCalls_ = 0;
  clips_.clear();
  SDL_Renderer* r = device_.Renderer();
  if (!r) return;
  SDL_RenderSetClipRect(r, nullptr);
  SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
  SDL_RenderClear(r);
  if (clear_ != Color::Black()) {
    SDL_SetRenderDrawColor(r, To8(clear_.r), To8(clear_.g), To8(clear_.b), 255);
    SDL_FRect v{view_.x, view_.y, view_.w, view_.h};
    SDL_RenderFillRectF(r, &v);
  }
  ApplyClip();
}

void Painter::EndFrame() {
  device_.Present();
  device_.CollectGarbage();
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

void Painter::DrawSprite(const Sprite& sprite, const Affine& world, const Rect& local, Color tint, const Rect& uv) {
  const auto& pixels = sprite.Pixels();
  if (!pixels) return;
  SDL_Texture* t = pixels->TextureFor(device_);
  if (!t) return;
  PixelRect r = sprite.Rect();
  PixelRect src{r.x + static_cast<int>(std::lround(uv.x * r.w)),
                r.y + static_cast<int>(std::lround((1 - uv.y - uv.h) * r.h)), static_cast<int>(std::lround(uv.w * r.w)),
                static_cast<int>(std::lround(uv.h * r.h))};
  if (src.w <= 0 || src.h <= 0) return;
  DrawTexture(t, src, world, local, tint);
}

void Painter::DrawTexture(SDL_Texture* texture, const PixelRect& source, const Affine& world, const Rect& local,
                          Color tint) {
  SDL_Renderer* r = device_.Renderer();
  if (!r || !texture || local.w == 0 || local.h == 0 || tint.a <= 0) return;
  SDL_SetTextureColorMod(texture, To8(tint.r), To8(tint.g), To8(tint.b));
  SDL_SetTextureAlphaMod(texture, To8(tint.a));
  SDL_Rect src{source.x, source.y, source.w, source.h};
  const float k = scale_;
  if (std::fabs(world.b) < 1e-6f && std::fabs(world.c) < 1e-6f) {
    // Axis-aligned: the common case, a plain (possibly mirrored) copy.
    Vec2 p0 = world.Apply(local.Min()), p1 = world.Apply(local.Max());
    float x0 = view_.x + p0.x * k, x1 = view_.x + p1.x * k;
    float yBottom = view_.y + view_.h - p0.y * k, yTop = view_.y + view_.h - p1.y * k;
    int flip = SDL_FLIP_NONE;
    if (x1 < x0) {
      std::swap(x0, x1);
      flip |= SDL_FLIP_HORIZONTAL;
    }
    if (yTop > yBottom) {
      std::swap(yTop, yBottom);
      flip |= SDL_FLIP_VERTICAL;
    }
    SDL_FRect dst{x0, yTop, x1 - x0, yBottom - yTop};
    if (recorder_) Record(texture, source, dst, 0, flip, tint);
    if (flip == SDL_FLIP_NONE) {
      SDL_RenderCopyF(r, texture, &src, &dst);
    } else {
      SDL_RenderCopyExF(r, texture, &src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
    }
    ++drawCalls_;
    return;
  }
  // Rotated: SDL rotates clockwise on a y-down screen, our angles run counter-clockwise with y up.
  float sx = std::sqrt(world.a * world.a + world.b * world.b);
  float sy = std::sqrt(world.c * world.c + world.d * world.d);
  float det = world.a * world.d - world.b * world.c;
  float angle = std::atan2(world.b, world.a) * kRadToDeg;
  Vec2 centre = world.Apply(local.Center());
  float w = std::fabs(local.w) * sx * k, h = std::fabs(local.h) * sy * k;
  float cx = view_.x + centre.x * k, cy = view_.y + view_.h - centre.y * k;
  SDL_FRect dst{cx - w / 2, cy - h / 2, w, h};
  int flip = SDL_FLIP_NONE;
  if (det < 0) flip |= SDL_FLIP_VERTICAL;
  if (local.w < 0) flip ^= SDL_FLIP_HORIZONTAL;
  if (local.h < 0) flip ^= SDL_FLIP_VERTICAL;
  if (recorder_) Record(texture, source, dst, -angle, flip, tint);
  SDL_RenderCopyExF(r, texture, &src, &dst, -angle, nullptr, static_cast<SDL_RendererFlip>(flip));
  ++drawCalls_;
}

void Painter::Record(SDL_Texture* t, const PixelRect& src, const SDL_FRect& dst, double angle, int flip, Color c) {
  recorder_->push_back({t, src, dst.x, dst.y, dst.w, dst.h, angle, flip, To8(c.r), To8(c.g), To8(c.b), To8(c.a)});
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
    SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
    SDL_RenderFillRectF(r, &rc);
    ++drawCalls_;
    return;
  }
  SDL_Vertex v[4];
  Vec2 corners[4] = {local.Min(), {local.x, local.y + local.h}, local.Max(), {local.x + local.w, local.y}};
  for (int i = 0; i < 4; ++i) v[i] = SDL_Vertex{px(corners[i]), c, SDL_FPoint{0, 0}};
  const int idx[6] = {0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(r, nullptr, v, 4, idx, 6);
  ++drawCalls_;
}

}  // namespace Engine
