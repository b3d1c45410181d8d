#include "engine/render/Painter.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/render/Screen.h"
#include "engine/render/SoftPixels.h"

namespace Engine {
namespace {

constexpr float kRadToDeg = 57.29577951308232f;

uint8_t To8(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// Draws steady for this many frames in a row go into the cached layer.
constexpr uint16_t kSteadyFrames = 4;
// Frames drawn in part without a layer before one is made.
constexpr int kFramesBeforeLayer = 8;
// A picture kept at a drawn size goes after this many frames unused.
constexpr uint64_t kScaledKeepFrames = 120;
constexpr size_t kScaledBudget = size_t{32} << 20;
// Kept copies up to kArenaSide wide and half as high share large buffers (arenas) cut into slots
// that copies leave to the next ones, so that a size first seen late (a turned part's size that
// comes and goes by a pixel, a part growing) finds room without asking the heap.
constexpr int kArenaSide = 1024, kArenaGrid = 8;
constexpr size_t kMaxArenas = 6, kMaxArenaSlots = 512, kMaxArenaShelves = 128;
// Buffers of larger kept copies that went, kept for the next ones (a copy may take one up to this
// many times its size).
constexpr size_t kSpareBudget = size_t{8} << 20;
constexpr size_t kMaxSpares = 64;
constexpr int64_t kSpareWaste = 4;
// Views over pictures and textures drawn tinted, faded or scaled: a surface header and its copy
// routine, small, so they stay long (a label that pops up now and then, scaled, finds its view
// and copy routine again) and go after kViewKeepFrames unused, or the longest unused one when
// there are kMaxTextureViews.
constexpr size_t kMaxTextureViews = 256;
constexpr uint64_t kViewKeepFrames = 7200;
constexpr int kColorModulated = 1, kAlphaModulated = 2, kBlended = 4;
// A view over a texture's pixels that SDL's scaled blit copies from (kept apart from the plain ones).
constexpr int kScaledCopy = 8;

bool Overlap(const SDL_Rect& a, const SDL_Rect& b) {
  return a.w > 0 && a.h > 0 && b.w > 0 && b.h > 0 && a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h &&
         b.y < a.y + a.h;
}

bool Contains(const SDL_Rect& outer, const SDL_Rect& inner) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}

SDL_Rect Clipped(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect out{0, 0, 0, 0};
  if (!SDL_IntersectRect(&a, &b, &out)) return {0, 0, 0, 0};
  return out;
}

// A destination as the software renderer takes it: whole pixels, corner and size truncated.
SDL_Rect Truncated(const SDL_FRect& r) {
  return {static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.w), static_cast<int>(r.h)};
}

bool SameRect(const SDL_Rect& a, const SDL_Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }
bool SameRect(const SDL_FRect& a, const SDL_FRect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

Rect Intersect(const Rect& a, const Rect& b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

}  // namespace

Painter::Painter(RenderDevice& device) : device_(device) {}

Painter::~Painter() { ReleaseFrameResources(); }

void Painter::ReleaseFrameResources() {
  for (Scaled& s : scaled_) Free(s.buffer);
  scaled_.clear();
  for (Arena& a : arenas_) Free(a.buffer);
  arenas_.clear();
  scaledBytes_ = 0;
  seen_.clear();
  for (Buffer& b : spare_) Free(b);
  spare_.clear();
  spareBytes_ = 0;
  for (TextureView& v : textureViews_) SDL_FreeSurface(v.view);
  textureViews_.clear();
  Free(scratch_);
  Free(stretch_);
  layer_.clear();
  layer_.shrink_to_fit();
  layerOps_.clear();
  layerValid_ = fromLayer_ = holdsLast_ = false;
}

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
  ops_.clear();
  ++frame_;
  ApplyClip();
}

Painter::Op Painter::OpOf(Op::Kind kind, Color color) {
  Op op;
  op.kind = kind;
  op.r = To8(color.r);
  op.g = To8(color.g);
  op.b = To8(color.b);
  op.a = To8(color.a);
  return op;
}

void Painter::Clear(bool viewCovered) {
  Color opaque = clear_;
  opaque.a = 1;
  Op op = OpOf(Op::Kind::Clear, opaque);
  op.viewCovered = viewCovered;
  ops_.push_back(op);
  ApplyClip();
}

void Painter::ExecuteClear(const Op& op, const SDL_Rect* within) {
  SDL_Renderer* r = device_.Renderer();
  // Within a rectangle the clear is a fill of it (SDL's clear ignores the clip).
  if (within) {
    ApplyOpClip(*within);
  } else {
    SDL_RenderSetClipRect(r, nullptr);
    clipApplied_ = false;
  }
  SetDrawBlend(false);
  SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
  if (!op.viewCovered) {
    if (within) {
      SDL_RenderFillRect(r, within);
    } else {
      SDL_RenderClear(r);
    }
    if (op.r != 0 || op.g != 0 || op.b != 0) {
      SDL_SetRenderDrawColor(r, op.r, op.g, op.b, 255);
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
}

void Painter::EndFrame() {
  Flush();
  device_.Present();
  device_.CollectGarbage();
}

PixelRect Painter::ViewPixels() const {
  const Rect& c = view_;
  int x0 = static_cast<int>(std::floor(c.x)), y0 = static_cast<int>(std::floor(c.y));
  return {x0, y0, static_cast<int>(std::ceil(c.x + c.w)) - x0, static_cast<int>(std::ceil(c.y + c.h)) - y0};
}

void Painter::ApplyClip() {
  Rect c = clips_.empty() ? view_ : clips_.back();
  SDL_Rect rc{static_cast<int>(std::floor(c.x)), static_cast<int>(std::floor(c.y)),
              static_cast<int>(std::ceil(c.x + c.w)) - static_cast<int>(std::floor(c.x)),
              static_cast<int>(std::ceil(c.y + c.h)) - static_cast<int>(std::floor(c.y))};
  if (rc.w <= 0 || rc.h <= 0) rc = {0, 0, 0, 0};
  clip_ = rc;
}

void Painter::ApplyOpClip(const SDL_Rect& clip) {
  if (clipApplied_ && SameRect(appliedClip_, clip)) return;
  SDL_RenderSetClipRect(device_.Renderer(), &clip);
  appliedClip_ = clip;
  clipApplied_ = true;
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
  return fastPaths_ && pixels && pixels->Opaque() && To8(tint.r) == 255 && To8(tint.g) == 255 && To8(tint.b) == 255 &&
         To8(tint.a) == 255;
}

bool Painter::FillsWithoutBlending(Color color) const { return fastPaths_ && To8(color.a) == 255; }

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
  const SDL_Rect d = Truncated(p.dst);
  const PixelRect v = ViewPixels();
  const bool wholePixels = d.x <= v.x && d.y <= v.y && d.x + d.w >= v.x + v.w && d.y + d.h >= v.y + v.h;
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
  Issue(t, src, p, tint, blended, pixels.get(), pixels->Id());
}

void Painter::DrawTexture(SDL_Texture* texture, const PixelRect& source, const Affine& world, const Rect& local,
                          Color tint, uint64_t content) {
  if (!device_.Renderer() || !texture || local.w == 0 || local.h == 0 || tint.a <= 0) return;
  Issue(texture, source, Place(world, local), tint, true, nullptr, content);
}

void Painter::Issue(SDL_Texture* texture, const PixelRect& source, const Placement& p, Color tint, bool blended,
                    const SpritePixels* pixels, uint64_t content) {
  if (recorder_) Record(texture, source, p.dst, p.angle, p.flip, tint, blended);
  Op op = OpOf(Op::Kind::Copy, tint);
  op.blended = blended;
  op.flip = p.flip;
  op.texture = texture;
  op.pixels = pixels;
  op.content = content;
  op.source = source;
  op.dst = p.dst;
  op.angle = p.angle;
  op.clip = clip_;
  ops_.push_back(op);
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
  const bool upright = std::fabs(world.b) < 1e-6f && std::fabs(world.c) < 1e-6f;
  Op op = OpOf(upright ? Op::Kind::Fill : Op::Kind::Geometry, color);
  op.clip = clip_;
  if (upright) {
    SDL_FPoint a = px(local.Min()), b = px(local.Max());
    op.dst = {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
    op.blended = !FillsWithoutBlending(color);
  } else {
    // Untextured geometry draws in the renderer's draw blend mode: blended.
    Vec2 corners[4] = {local.Min(), {local.x, local.y + local.h}, local.Max(), {local.x + local.w, local.y}};
    for (int i = 0; i < 4; ++i) {
      SDL_FPoint v = px(corners[i]);
      op.verts[2 * i] = v.x;
      op.verts[2 * i + 1] = v.y;
    }
  }
  ops_.push_back(op);
  ++drawCalls_;
}

bool Painter::Op::Same(const Op& o) const {
  if (kind != o.kind || r != o.r || g != o.g || b != o.b || a != o.a) return false;
  switch (kind) {
    case Kind::Clear:
      return viewCovered == o.viewCovered;
    case Kind::Fill:
      return blended == o.blended && SameRect(dst, o.dst) && SameRect(clip, o.clip);
    case Kind::Geometry:
      return SameRect(clip, o.clip) && std::equal(std::begin(verts), std::end(verts), std::begin(o.verts));
    case Kind::Copy:
      // Pictures and other textures (rendered labels) number what they show each on their own.
      return content != 0 && content == o.content && (pixels == nullptr) == (o.pixels == nullptr) &&
             blended == o.blended && flip == o.flip && angle == o.angle && source == o.source && SameRect(dst, o.dst) &&
             SameRect(clip, o.clip);
  }
  return false;
}

void Painter::ComputeBounds(Op& op) const {
  const SDL_Rect out{0, 0, target_->w, target_->h};
  if (op.kind == Op::Kind::Clear) {
    op.bounds = out;
    return;
  }
  float x0, y0, x1, y1;
  if (op.kind == Op::Kind::Geometry) {
    x0 = x1 = op.verts[0];
    y0 = y1 = op.verts[1];
    for (int i = 1; i < 4; ++i) {
      x0 = std::min(x0, op.verts[2 * i]);
      x1 = std::max(x1, op.verts[2 * i]);
      y0 = std::min(y0, op.verts[2 * i + 1]);
      y1 = std::max(y1, op.verts[2 * i + 1]);
    }
  } else if (op.kind == Op::Kind::Copy && (op.angle != 0 || op.flip != 0)) {
    // Anywhere the picture may land once turned about its centre.
    const double rad = op.angle * 3.14159265358979323846 / 180.0;
    const double c = std::fabs(std::cos(rad)), s = std::fabs(std::sin(rad));
    const float cx = op.dst.x + op.dst.w / 2, cy = op.dst.y + op.dst.h / 2;
    const float hx = static_cast<float>((op.dst.w * c + op.dst.h * s) / 2);
    const float hy = static_cast<float>((op.dst.w * s + op.dst.h * c) / 2);
    x0 = cx - hx;
    x1 = cx + hx;
    y0 = cy - hy;
    y1 = cy + hy;
  } else {
    x0 = op.dst.x;
    y0 = op.dst.y;
    x1 = op.dst.x + op.dst.w;
    y1 = op.dst.y + op.dst.h;
  }
  // Whole pixels, with room for the renderer's truncations.
  const float limit = 1e8f;
  x0 = std::clamp(x0, -limit, limit);
  y0 = std::clamp(y0, -limit, limit);
  x1 = std::clamp(x1, -limit, limit);
  y1 = std::clamp(y1, -limit, limit);
  SDL_Rect b{static_cast<int>(std::floor(x0)) - 3, static_cast<int>(std::floor(y0)) - 3, 0, 0};
  b.w = static_cast<int>(std::ceil(x1)) + 3 - b.x;
  b.h = static_cast<int>(std::ceil(y1)) + 3 - b.y;
  op.bounds = Clipped(Clipped(b, op.clip), out);
}

void Painter::MatchAges() {
  for (Op& op : last_) op.matched = false;
  size_t j = 0;
  for (Op& op : ops_) {
    op.age = 0;
    // What was drawn last frame, in the same order: a draw that came or went shifts the rest.
    for (size_t k = j; k < last_.size() && k < j + 8; ++k) {
      if (op.Same(last_[k])) {
        op.age = static_cast<uint16_t>(std::min<int>(last_[k].age + 1, 60000));
        last_[k].matched = true;
        j = k + 1;
        break;
      }
    }
  }
}

bool Painter::MatchLayer() {
  size_t j = 0;
  for (Op& op : ops_) {
    op.inLayer = j < layerOps_.size() && op.Same(layerOps_[j]);
    if (op.inLayer) ++j;
  }
  if (j != layerOps_.size() || ops_.empty() || !ops_[0].inLayer) return false;
  // A draw of the layer may come before the others only where none of them drawn before it overlaps it.
  drawn_.clear();
  for (const Op& op : ops_) {
    if (!op.inLayer) {
      if (op.bounds.w > 0 && op.bounds.h > 0) drawn_.push_back(op.bounds);
      continue;
    }
    for (const SDL_Rect& d : drawn_) {
      if (Overlap(d, op.bounds)) return false;
    }
  }
  return true;
}

bool Painter::ChooseLayer() {
  drawn_.clear();
  size_t steady = 0;
  for (Op& op : ops_) {
    op.inLayer = op.age >= kSteadyFrames;
    for (size_t i = 0; op.inLayer && i < drawn_.size(); ++i) op.inLayer = !Overlap(drawn_[i], op.bounds);
    if (op.inLayer) {
      ++steady;
    } else if (op.bounds.w > 0 && op.bounds.h > 0) {
      drawn_.push_back(op.bounds);
    }
  }
  return !ops_.empty() && ops_[0].kind == Op::Kind::Clear && ops_[0].inLayer && steady >= 2;
}

void Painter::CopyFromLayer(const SDL_Rect& rect) {
  const SDL_Rect r = Clipped(rect, {0, 0, layerW_, layerH_});
  if (r.w <= 0 || r.h <= 0) return;
  const size_t bytes = static_cast<size_t>(r.w) * 4;
  auto* out = static_cast<uint8_t*>(target_->pixels);
  for (int y = r.y; y < r.y + r.h; ++y) {
    const size_t at = static_cast<size_t>(y) * layerPitch_ + static_cast<size_t>(r.x) * 4;
    std::memcpy(out + at, layer_.data() + at, bytes);
  }
}

void Painter::Flush() {
  SDL_Renderer* r = device_.Renderer();
  if (!r) {
    ops_.clear();
    return;
  }
  drawBlend_ = -1;
  clipApplied_ = false;
  target_ = fastPaths_ ? device_.SoftwareTarget() : nullptr;
  if (target_ && (SDL_MUSTLOCK(target_) || target_->format->BytesPerPixel != 4)) target_ = nullptr;
  if (!target_) {
    for (const Op& op : ops_) Execute(op);
    // The output no longer holds what the layer knows of it.
    fromLayer_ = holdsLast_ = false;
    last_.clear();
    ops_.clear();
    return;
  }
  for (Op& op : ops_) ComputeBounds(op);
  MatchAges();
  const bool sameOutput = layerW_ == target_->w && layerH_ == target_->h && layerPitch_ == target_->pitch;
  const bool layerHolds = layerValid_ && sameOutput && MatchLayer();
  if (!layerHolds) layerValid_ = false;
  const bool outputKept = holdsLast_ && target_->pixels == lastPixels_ && target_->w == lastW_ && target_->h == lastH_;
  drawn_.clear();
  // The draws the layer does not hold, over it.
  auto drawOverLayer = [&] {
    for (const Op& op : ops_) {
      if (op.inLayer) continue;
      Execute(op);
      drawn_.push_back(op.bounds);
    }
  };
  // Without a layer, partial frames make one now and then (a whole frame's work) from what has
  // stayed steady, so that later ones copy the steady parts instead of drawing them.
  withoutLayer_ = layerHolds ? 0 : withoutLayer_ + 1;
  const bool partial = outputKept && ChangedRegion() && (layerHolds || withoutLayer_ < kFramesBeforeLayer);
  if (partial) {
    // Only where something changed: the rest of the output is the last frame's, which it holds.
    DrawChanged(layerHolds);
    ++partialFrames_;
    if (layerHolds) ++layerFrames_;
    fromLayer_ = layerHolds;
  } else if (layerHolds) {
    // The layer, where the last frame drew over it, and then the rest.
    SDL_RenderFlush(r);
    if (fromLayer_ && outputKept) {
      for (const SDL_Rect& rect : lastDrawn_) CopyFromLayer(rect);
    } else {
      CopyFromLayer({0, 0, layerW_, layerH_});
    }
    drawOverLayer();
    ++layerFrames_;
    fromLayer_ = true;
  } else if (ChooseLayer()) {
    withoutLayer_ = 0;
    // The steady draws make the layer, kept as the output leaves them; the rest comes on top.
    for (const Op& op : ops_) {
      if (op.inLayer) Execute(op);
    }
    SDL_RenderFlush(r);
    layerW_ = target_->w;
    layerH_ = target_->h;
    layerPitch_ = target_->pitch;
    layer_.resize(static_cast<size_t>(layerPitch_) * layerH_);
    std::memcpy(layer_.data(), target_->pixels, layer_.size());
    layerOps_.clear();
    for (const Op& op : ops_) {
      if (op.inLayer) layerOps_.push_back(op);
    }
    layerValid_ = true;
    ++layerBuilds_;
    drawOverLayer();
    fromLayer_ = true;
  } else {
    for (const Op& op : ops_) Execute(op);
    fromLayer_ = false;
  }
  lastDrawn_.swap(drawn_);
  holdsLast_ = true;
  lastPixels_ = target_->pixels;
  lastW_ = target_->w;
  lastH_ = target_->h;
  last_.swap(ops_);
  ops_.clear();
  TrimScaled();
  // The painter's own blits clipped the output surface; SDL sets its clip again for each draw.
  SDL_SetClipRect(target_, nullptr);
  target_ = nullptr;
}

bool Painter::Croppable(const Op& op) const {
  switch (op.kind) {
    case Op::Kind::Clear:
    case Op::Kind::Fill:
      return true;
    case Op::Kind::Geometry:
      return false;
    case Op::Kind::Copy:
      break;
  }
  // Turned and mirrored copies blit a finished picture; so do copies at their own size and those the
  // painter scales (CopyScaled's conditions). SDL's own scaling of a clipped copy depends on the clip.
  if (op.angle != 0 || op.flip != 0) return true;
  const SDL_Rect to = Truncated(op.dst);
  if (to.w == op.source.w && to.h == op.source.h) return true;
  return op.pixels && WholeScaledCopyHolds(op, to);
}

bool Painter::WholeScaledCopyHolds(const Op& op, const SDL_Rect& to) const {
  const SDL_Rect out{0, 0, target_->w, target_->h};
  return !Contains(out, to) || Contains(Clipped(op.clip, out), to);
}

bool Painter::ChangedRegion() {
  changed_.clear();
  auto add = [&](const SDL_Rect& b) {
    if (b.w > 0 && b.h > 0) changed_.push_back(b);
  };
  for (const Op& op : ops_) {
    if (op.age == 0) add(op.bounds);
  }
  for (const Op& op : last_) {
    if (!op.matched) add(op.bounds);
  }
  // Draws that cannot be cut take their whole rectangle in; overlapping rectangles become one.
  bool grew = true;
  while (grew) {
    grew = false;
    for (SDL_Rect& rect : changed_) {
      for (const Op& op : ops_) {
        if (!Croppable(op) && Overlap(op.bounds, rect) && !Contains(rect, op.bounds)) {
          SDL_UnionRect(&rect, &op.bounds, &rect);
          grew = true;
        }
      }
    }
    for (size_t i = 0; i < changed_.size(); ++i) {
      for (size_t j = i + 1; j < changed_.size();) {
        if (Overlap(changed_[i], changed_[j])) {
          SDL_UnionRect(&changed_[i], &changed_[j], &changed_[i]);
          changed_[j] = changed_.back();
          changed_.pop_back();
          grew = true;
        } else {
          ++j;
        }
      }
    }
  }
  int64_t area = 0;
  for (const SDL_Rect& rect : changed_) area += int64_t{rect.w} * rect.h;
  // Worth it while the changes cover at most half the output.
  return area * 2 <= int64_t{target_->w} * target_->h;
}

void Painter::DrawChanged(bool withLayer) {
  SDL_Renderer* r = device_.Renderer();
  for (const SDL_Rect& rect : changed_) {
    if (withLayer) {
      SDL_RenderFlush(r);
      CopyFromLayer(rect);
    }
    for (const Op& op : ops_) {
      if (withLayer && op.inLayer) continue;
      if (Overlap(op.bounds, rect)) Execute(op, &rect);
    }
  }
  // What the layer does not hold is drawn over it.
  if (withLayer) {
    for (const Op& op : ops_) {
      if (!op.inLayer) drawn_.push_back(op.bounds);
    }
  }
}

void Painter::Execute(const Op& op, const SDL_Rect* within) {
  SDL_Renderer* r = device_.Renderer();
  const SDL_Rect clip = within ? Clipped(op.clip, *within) : op.clip;
  switch (op.kind) {
    case Op::Kind::Clear:
      ExecuteClear(op, within);
      return;
    case Op::Kind::Fill:
      ApplyOpClip(clip);
      if (FillBlended(op, clip)) return;
      SetDrawBlend(op.blended);
      SDL_SetRenderDrawColor(r, op.r, op.g, op.b, op.a);
      SDL_RenderFillRectF(r, &op.dst);
      return;
    case Op::Kind::Geometry: {
      ApplyOpClip(clip);
      SDL_Vertex v[4];
      for (int i = 0; i < 4; ++i) {
        v[i] = SDL_Vertex{{op.verts[2 * i], op.verts[2 * i + 1]}, {op.r, op.g, op.b, op.a}, {0, 0}};
      }
      const int idx[6] = {0, 1, 2, 0, 2, 3};
      SetDrawBlend(true);
      SDL_RenderGeometry(r, nullptr, v, 4, idx, 6);
      return;
    }
    case Op::Kind::Copy: {
      ApplyOpClip(clip);
      const bool straight = op.angle == 0 && op.flip == SDL_FLIP_NONE;
      if (straight ? CopyScaled(op, clip) || CopyModulated(op, clip) : CopyRotated(op, clip)) return;
      SDL_SetTextureColorMod(op.texture, op.r, op.g, op.b);
      SDL_SetTextureAlphaMod(op.texture, op.a);
      SDL_SetTextureBlendMode(op.texture, op.blended ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
      SDL_Rect src{op.source.x, op.source.y, op.source.w, op.source.h};
      if (straight) {
        SDL_RenderCopyF(r, op.texture, &src, &op.dst);
      } else {
        SDL_RenderCopyExF(r, op.texture, &src, &op.dst, op.angle, nullptr, static_cast<SDL_RendererFlip>(op.flip));
      }
      return;
    }
  }
}

bool Painter::FillBlended(const Op& op, const SDL_Rect& clip) {
  if (!target_ || !op.blended) return false;
  SoftPixels::Layout layout;
  if (target_->format->format == SDL_PIXELFORMAT_ARGB8888) {
    layout = SoftPixels::Layout::Argb;
  } else if (target_->format->format == SDL_PIXELFORMAT_RGB888) {
    layout = SoftPixels::Layout::Xrgb;
  } else {
    return false;
  }
  // The renderer's rectangle: truncated, at least one pixel, within the clip and the output.
  SDL_Rect rect = Truncated(op.dst);
  rect.w = std::max(rect.w, 1);
  rect.h = std::max(rect.h, 1);
  rect = Clipped(Clipped(rect, clip), {0, 0, target_->w, target_->h});
  SDL_RenderFlush(device_.Renderer());
  SoftPixels::BlendFill(static_cast<uint8_t*>(target_->pixels), target_->pitch, layout, rect, op.r, op.g, op.b, op.a);
  ++fastDraws_.fills;
  return true;
}

bool Painter::CopyScaled(const Op& op, const SDL_Rect& clip) {
  if (!target_) return false;
  const SDL_FRect& d = op.dst;
  const SDL_Rect to = Truncated(d);
  if ((to.w == op.source.w && to.h == op.source.h) || to.w <= 0 || to.h <= 0) return false;
  // Pictures scale linearly; another texture as it was made to (the renderer's hint).
  SDL_ScaleMode mode = SDL_ScaleModeLinear;
  if (!op.pixels && SDL_GetTextureScaleMode(op.texture, &mode) != 0) return false;
  const bool nearest = mode == SDL_ScaleModeNearest;
  // SDL draws nothing of a copy that misses the output.
  if (!(d.x < target_->w && d.x + d.w > 0 && d.y < target_->h && d.y + d.h > 0)) return true;
  // Within the output, SDL scales only the part inside the clip, which a kept copy cannot give
  // (scaling nearest, it blends as it scales: the same call does that below).
  if (!nearest && !WholeScaledCopyHolds(op, to)) return false;
  Pixels pixels;
  SDL_Texture* locked = nullptr;
  if (!PixelsOf(op, pixels, locked)) return false;
  const bool done = nearest ? CopyScaledNearest(op, clip, pixels) : CopyScaledLinear(op, clip, pixels);
  if (locked) SDL_UnlockTexture(locked);
  if (done) ++fastDraws_.scaled;
  return done;
}

bool Painter::CopyScaledLinear(const Op& op, const SDL_Rect& clip, const Pixels& pixels) {
  const SDL_Rect to = Truncated(op.dst);
  const int w = to.w, h = to.h;
  SDL_Surface* picture = op.pixels ? op.pixels->Surface() : ViewOfTexture(op, pixels, CopyWay(op));
  if (!picture) return false;
  SDL_Rect src{op.source.x, op.source.y, op.source.w, op.source.h};
  SDL_Rect region{0, 0, w, h};
  Buffer* from = nullptr;
  if (Scaled* kept = ScaledFor(op, picture, w, h)) {
    from = &BufferOf(*kept);
    region = RegionOf(*kept);
  } else {
    if (!Scratch(scratch_, w, h) || SDL_SoftStretchLinear(picture, &src, scratch_.surface, &region) != 0) return false;
    from = &scratch_;
  }
  SDL_Surface* view = ViewOf(*from, op);
  if (!view) return false;
  Blit(view, op, region, to, clip);
  return true;
}

bool Painter::CopyScaledNearest(const Op& op, const SDL_Rect& clip, const Pixels& pixels) {
  const SDL_Rect to = Truncated(op.dst);
  const bool inside = Contains({0, 0, target_->w, target_->h}, to);
  SDL_Rect src{op.source.x, op.source.y, op.source.w, op.source.h};
  if (inside) {
    // SDL's own scaled blit, from a surface kept for scaled copies of this way: its copy routine
    // then stays as it is (a surface that switches between scaled and plain copies works it out
    // again each time).
    SDL_Surface* view = ViewOfTexture(op, pixels, CopyWay(op) | kScaledCopy);
    return view && Blit(view, op, src, to, clip, true);
  }
  // Over the output's edges SDL scales the whole copy first (plainly, nearest) and blits that.
  SDL_Surface* picture = ViewOfTexture(op, pixels, CopyWay(op));
  const SDL_Rect region{0, 0, to.w, to.h};
  SDL_Rect into = region;
  if (!picture || !Scratch(scratch_, to.w, to.h) || SDL_SoftStretch(picture, &src, scratch_.surface, &into) != 0)
    return false;
  SDL_Surface* view = ViewOf(scratch_, op);
  if (!view) return false;
  Blit(view, op, region, to, clip);
  return true;
}

bool Painter::PixelsOf(const Op& op, Pixels& pixels, SDL_Texture*& locked) {
  locked = nullptr;
  if (op.pixels) {
    SDL_Surface* picture = op.pixels->Surface();
    if (!picture || picture->format->format != SDL_PIXELFORMAT_ARGB8888) return false;
    pixels = {picture->pixels, picture->w, picture->h, picture->pitch};
    return true;
  }
  Uint32 format = 0;
  int access = 0;
  if (SDL_QueryTexture(op.texture, &format, &access, &pixels.w, &pixels.h) != 0 ||
      access != SDL_TEXTUREACCESS_STREAMING || format != SDL_PIXELFORMAT_ARGB8888 ||
      SDL_LockTexture(op.texture, nullptr, &pixels.data, &pixels.pitch) != 0) {
    return false;
  }
  locked = op.texture;
  return true;
}

bool Painter::CopyModulated(const Op& op, const SDL_Rect& clip) {
  // Copies at full colour and alpha stay with the texture, whose way of copying then never changes
  // (an opaque picture's plain copies do not blend; everything else does).
  if (!target_ || (CopyWay(op) & (kColorModulated | kAlphaModulated)) == 0) return false;
  if (clip.w <= 0 || clip.h <= 0) return false;
  Pixels pixels;
  SDL_Texture* locked = nullptr;
  if (!PixelsOf(op, pixels, locked)) return false;
  // As SDL takes a copy: the source within the texture, the destination's whole pixels
  // (truncated); at the same size it is a blit, clipped.
  SDL_Rect from{op.source.x, op.source.y, op.source.w, op.source.h};
  const SDL_Rect whole{0, 0, pixels.w, pixels.h};
  const SDL_Rect to = Truncated(op.dst);
  SDL_Surface* view = nullptr;
  if (SDL_IntersectRect(&from, &whole, &from) && to.w == from.w && to.h == from.h) {
    view = ViewOfTexture(op, pixels, CopyWay(op));
  }
  if (view) Blit(view, op, from, to, clip);
  if (locked) SDL_UnlockTexture(locked);
  if (!view) return false;
  ++fastDraws_.modulated;
  return true;
}

int Painter::CopyWay(const Op& op) {
  return ((op.r & op.g & op.b) != 255 ? kColorModulated : 0) | (op.a != 255 ? kAlphaModulated : 0) |
         (op.blended ? kBlended : 0);
}

bool Painter::Blit(SDL_Surface* view, const Op& op, const SDL_Rect& from, const SDL_Rect& to, const SDL_Rect& clip,
                   bool scaled) {
  // What SDL still holds goes first; then the software renderer's own steps for a copy: the
  // texture's settings on its surface, the output clipped, a blit (scaled, nearest, when asked).
  SDL_RenderFlush(device_.Renderer());
  SDL_SetSurfaceColorMod(view, op.r, op.g, op.b);
  SDL_SetSurfaceAlphaMod(view, op.a);
  SDL_SetSurfaceBlendMode(view, op.blended ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
  SDL_SetClipRect(target_, &clip);
  SDL_Rect src = from, dst = to;
  return (scaled ? SDL_BlitScaled(view, &src, target_, &dst) : SDL_BlitSurface(view, &src, target_, &dst)) == 0;
}

SDL_Surface* Painter::ViewOver(const Pixels& pixels, SDL_Surface*& slot) {
  if (slot && slot->pixels == pixels.data && slot->w == pixels.w && slot->h == pixels.h &&
      slot->pitch == pixels.pitch) {
    return slot;
  }
  if (slot) SDL_FreeSurface(slot);
  slot =
      SDL_CreateRGBSurfaceWithFormatFrom(pixels.data, pixels.w, pixels.h, 32, pixels.pitch, SDL_PIXELFORMAT_ARGB8888);
  return slot;
}

SDL_Surface* Painter::ViewOf(Buffer& buffer, const Op& op) {
  SDL_Surface* s = buffer.surface;
  return ViewOver({s->pixels, s->w, s->h, s->pitch}, buffer.views[CopyWay(op)]);
}

SDL_Surface* Painter::ViewOfTexture(const Op& op, const Pixels& pixels, int way) {
  const uint64_t id = op.pixels ? op.pixels->Id() : 0;
  const SDL_Texture* texture = op.pixels ? nullptr : op.texture;
  TextureView* found = nullptr;
  for (TextureView& v : textureViews_) {
    if (v.id == id && v.texture == texture && v.way == way) {
      found = &v;
      break;
    }
  }
  if (!found) {
    if (textureViews_.size() >= kMaxTextureViews) {
      // The one unused longest makes room.
      auto oldest =
          std::min_element(textureViews_.begin(), textureViews_.end(),
                           [](const TextureView& a, const TextureView& b) { return a.lastFrame < b.lastFrame; });
      SDL_FreeSurface(oldest->view);
      *oldest = textureViews_.back();
      textureViews_.pop_back();
    }
    if (textureViews_.capacity() < kMaxTextureViews) textureViews_.reserve(kMaxTextureViews);
    textureViews_.push_back({id, texture, way, nullptr, frame_});
    found = &textureViews_.back();
  }
  found->lastFrame = frame_;
  return ViewOver(pixels, found->view);
}

bool Painter::CopyRotated(const Op& op, const SDL_Rect& clip) {
  if (!target_ || !op.pixels || !op.blended) return false;
  // Multiples of a right angle (mirrored copies among them) are an exact shuffle of the pixels, as
  // SDL does them; other angles are sampled.
  int quarters = static_cast<int>(op.angle / 90);
  const bool rightAngle = quarters == op.angle / 90;
  quarters = (quarters % 4 + 4) % 4;
  const SDL_FRect& d = op.dst;
  const auto [x, y, w, h] = Truncated(d);
  if (w < (rightAngle ? 1 : 2) || h < (rightAngle ? 1 : 2)) return false;
  SDL_Surface* picture = op.pixels->Surface();
  if (!picture) return false;
  const SDL_FPoint center{d.w / 2.0f, d.h / 2.0f};
  SoftPixels::Rotation rotation = SoftPixels::RotationOf(w, h, op.angle, center);
  if (rightAngle) {
    // The box's corner as the turned pixel centres have it, its size the picture's, turned.
    rotation.box.w = quarters % 2 ? h : w;
    rotation.box.h = quarters % 2 ? w : h;
  }
  if (rotation.box.w <= 0 || rotation.box.h <= 0 || rotation.box.w > 16384 || rotation.box.h > 16384) return false;
  // Only the part of the turned picture the clip lets through (relative to the box).
  const SDL_Rect placed{x + rotation.box.x, y + rotation.box.y, rotation.box.w, rotation.box.h};
  SDL_Rect part = Clipped(Clipped(placed, clip), {0, 0, target_->w, target_->h});
  if (part.w <= 0 || part.h <= 0) return true;
  part.x -= placed.x;
  part.y -= placed.y;
  // The picture at the drawn size first (as SDL scales it before turning it).
  const uint8_t* from = nullptr;
  int fromPitch = 0;
  const PixelRect& s = op.source;
  if (s.w == w && s.h == h) {
    from = static_cast<const uint8_t*>(picture->pixels) + static_cast<size_t>(s.y) * picture->pitch +
           static_cast<size_t>(s.x) * 4;
    fromPitch = picture->pitch;
  } else if (Scaled* kept = ScaledFor(op, picture, w, h)) {
    const SDL_Surface* in = BufferOf(*kept).surface;
    const SDL_Rect region = RegionOf(*kept);
    fromPitch = in->pitch;
    from = static_cast<const uint8_t*>(in->pixels) + static_cast<size_t>(region.y) * fromPitch +
           static_cast<size_t>(region.x) * 4;
  } else {
    SDL_Surface* buffer = Scratch(stretch_, w, h) ? stretch_.surface : nullptr;
    SDL_Rect src{s.x, s.y, s.w, s.h}, to{0, 0, w, h};
    if (!buffer || SDL_SoftStretchLinear(picture, &src, buffer, &to) != 0) return false;
    from = static_cast<const uint8_t*>(buffer->pixels);
    fromPitch = buffer->pitch;
  }
  if (!Scratch(scratch_, rotation.box.w, rotation.box.h)) return false;
  auto* out = static_cast<uint8_t*>(scratch_.surface->pixels);
  const bool flipX = (op.flip & SDL_FLIP_HORIZONTAL) != 0, flipY = (op.flip & SDL_FLIP_VERTICAL) != 0;
  if (rightAngle) {
    SoftPixels::TurnQuarters(from, fromPitch, w, h, out, scratch_.surface->pitch, quarters, flipX, flipY, part);
  } else {
    SoftPixels::RotateBilinear(from, fromPitch, w, h, out, scratch_.surface->pitch, rotation, center, flipX, flipY,
                               part);
  }
  SDL_Surface* view = ViewOf(scratch_, op);
  if (!view) return false;
  Blit(view, op, part, {placed.x + part.x, placed.y + part.y, part.w, part.h}, clip);
  ++(rightAngle ? fastDraws_.turned : fastDraws_.rotated);
  return true;
}

Painter::Scaled* Painter::ScaledFor(const Op& op, SDL_Surface* picture, int w, int h) {
  if (op.content == 0) return nullptr;
  const bool texture = op.pixels == nullptr;
  auto same = [&](const Scaled& s) {
    return s.content == op.content && s.texture == texture && s.source == op.source && s.w == w && s.h == h;
  };
  for (Scaled& s : scaled_) {
    if (same(s)) {
      s.lastFrame = frame_;
      return &s;
    }
  }
  // A size seen for the first time is scaled for the one draw; seen again, it is kept.
  auto seen = std::find_if(seen_.begin(), seen_.end(), same);
  if (seen == seen_.end()) {
    seen_.push_back({op.content, op.source, w, h, {}, frame_, -1, -1, texture});
    return nullptr;
  }
  seen_.erase(seen);
  Scaled kept{op.content, op.source, w, h, {}, frame_, -1, -1, texture};
  if (!TakeSlot(w, h, kept) && !TakeBuffer(kept.buffer, w, h)) return nullptr;
  SDL_Rect src{op.source.x, op.source.y, op.source.w, op.source.h}, to = RegionOf(kept);
  if (SDL_SoftStretchLinear(picture, &src, BufferOf(kept).surface, &to) != 0) {
    Release(kept);
    return nullptr;
  }
  scaled_.push_back(kept);
  scaledBytes_ += BytesOf(kept);
  return &scaled_.back();
}

Painter::Buffer& Painter::BufferOf(Scaled& s) { return s.arena >= 0 ? arenas_[s.arena].buffer : s.buffer; }

SDL_Rect Painter::RegionOf(const Scaled& s) const {
  if (s.arena < 0) return {0, 0, s.w, s.h};
  const SDL_Rect& slot = arenas_[s.arena].slots[s.slot].rect;
  return {slot.x, slot.y, s.w, s.h};
}

size_t Painter::BytesOf(const Scaled& s) const {
  if (s.arena < 0) return Bytes(s.buffer);
  const SDL_Rect& slot = arenas_[s.arena].slots[s.slot].rect;
  return static_cast<size_t>(slot.w) * slot.h * 4;
}

void Painter::Release(Scaled& s) {
  if (s.arena >= 0) {
    arenas_[s.arena].slots[s.slot].used = false;
    s.arena = s.slot = -1;
  } else {
    Retire(s.buffer);
  }
}

bool Painter::TakeSlot(int w, int h, Scaled& s) {
  if (w > kArenaSide || h > kArenaSide / 2) return false;
  auto up = [](int v) { return (v + kArenaGrid - 1) / kArenaGrid * kArenaGrid; };
  const int sw = up(w), sh = up(h);
  // A slot a copy left that holds this one without wasting much of itself (the smallest).
  const int64_t area = int64_t{sw} * sh;
  int bestArena = -1, bestSlot = -1;
  int64_t bestArea = 0;
  for (size_t a = 0; a < arenas_.size(); ++a) {
    const std::vector<Arena::Slot>& slots = arenas_[a].slots;
    for (size_t i = 0; i < slots.size(); ++i) {
      const SDL_Rect& r = slots[i].rect;
      const int64_t room = int64_t{r.w} * r.h;
      if (!slots[i].used && r.w >= w && r.h >= h && room <= area * 2 && (bestArena < 0 || room < bestArea)) {
        bestArena = static_cast<int>(a);
        bestSlot = static_cast<int>(i);
        bestArea = room;
      }
    }
  }
  // Else a new slot: on a shelf about as high, or on a new shelf, or in a new arena.
  for (size_t a = 0; bestArena < 0 && a <= arenas_.size() && a < kMaxArenas; ++a) {
    if (a == arenas_.size()) {
      Arena arena;
      arena.buffer.surface = SDL_CreateRGBSurfaceWithFormat(0, kArenaSide, kArenaSide, 32, SDL_PIXELFORMAT_ARGB8888);
      if (!arena.buffer.surface) return false;
      arena.slots.reserve(kMaxArenaSlots);
      arena.shelves.reserve(kMaxArenaShelves);
      if (arenas_.capacity() < kMaxArenas) arenas_.reserve(kMaxArenas);
      arenas_.push_back(std::move(arena));
    }
    Arena& arena = arenas_[a];
    if (arena.slots.size() >= kMaxArenaSlots) continue;
    Arena::Shelf* shelf = nullptr;
    for (Arena::Shelf& f : arena.shelves) {
      if (f.h >= sh && f.h <= sh + kArenaGrid && f.right + sw <= kArenaSide) {
        shelf = &f;
        break;
      }
    }
    if (!shelf && arena.bottom + sh <= kArenaSide && arena.shelves.size() < kMaxArenaShelves) {
      arena.shelves.push_back({arena.bottom, sh, 0});
      arena.bottom += sh;
      shelf = &arena.shelves.back();
    }
    if (!shelf) continue;
    arena.slots.push_back({{shelf->right, shelf->y, sw, shelf->h}, false});
    shelf->right += sw;
    bestArena = static_cast<int>(a);
    bestSlot = static_cast<int>(arena.slots.size() - 1);
  }
  if (bestArena < 0) return false;
  arenas_[bestArena].slots[bestSlot].used = true;
  s.arena = bestArena;
  s.slot = bestSlot;
  return true;
}

bool Painter::Shown(const Scaled& s) const {
  for (const Op& op : last_) {
    if (op.kind == Op::Kind::Copy && (op.pixels == nullptr) == s.texture && op.content == s.content &&
        op.source == s.source && static_cast<int>(op.dst.w) == s.w && static_cast<int>(op.dst.h) == s.h) {
      return true;
    }
  }
  return false;
}

bool Painter::Shown(const TextureView& v) const {
  for (const Op& op : last_) {
    if (op.kind != Op::Kind::Copy || (CopyWay(op) != v.way && (CopyWay(op) | kScaledCopy) != v.way)) continue;
    if (v.id ? op.pixels && op.pixels->Id() == v.id : !op.pixels && op.texture == v.texture) return true;
  }
  return false;
}

void Painter::TrimScaled() {
  // Sizes seen once and not again by the next frame are forgotten.
  std::erase_if(seen_, [&](const Scaled& s) { return s.lastFrame + 1 < frame_; });
  // A copy or view unused for a while goes, unless a draw of this frame still shows it without
  // using it (from the cached layer, or left in place by a frame drawn in part).
  size_t kept = 0;
  for (Scaled& s : scaled_) {
    if (s.lastFrame + kScaledKeepFrames < frame_ && Shown(s)) s.lastFrame = frame_;
    if (s.lastFrame + kScaledKeepFrames < frame_ || scaledBytes_ > kScaledBudget) {
      scaledBytes_ -= BytesOf(s);
      Release(s);
      continue;
    }
    scaled_[kept++] = s;
  }
  scaled_.resize(kept);
  kept = 0;
  for (TextureView& v : textureViews_) {
    if (v.lastFrame + kViewKeepFrames < frame_ && Shown(v)) v.lastFrame = frame_;
    if (v.lastFrame + kViewKeepFrames < frame_) {
      SDL_FreeSurface(v.view);
      continue;
    }
    textureViews_[kept++] = v;
  }
  textureViews_.resize(kept);
}

size_t Painter::Bytes(const Buffer& buffer) {
  return buffer.surface ? static_cast<size_t>(buffer.surface->pitch) * buffer.surface->h : 0;
}

void Painter::Free(Buffer& buffer) {
  for (SDL_Surface*& v : buffer.views) {
    if (v) SDL_FreeSurface(v);
    v = nullptr;
  }
  if (buffer.surface) SDL_FreeSurface(buffer.surface);
  buffer.surface = nullptr;
}

bool Painter::TakeBuffer(Buffer& buffer, int w, int h) {
  // The smallest spare that holds w x h without wasting too much of itself.
  const int64_t area = int64_t{w} * h;
  size_t best = spare_.size();
  for (size_t i = 0; i < spare_.size(); ++i) {
    const SDL_Surface* s = spare_[i].surface;
    const int64_t room = int64_t{s->w} * s->h;
    if (s->w >= w && s->h >= h && room <= area * kSpareWaste &&
        (best == spare_.size() || room < int64_t{spare_[best].surface->w} * spare_[best].surface->h)) {
      best = i;
    }
  }
  if (best < spare_.size()) {
    buffer = spare_[best];
    spareBytes_ -= Bytes(buffer);
    spare_.erase(spare_.begin() + static_cast<std::ptrdiff_t>(best));
    return true;
  }
  buffer = {};
  buffer.surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  return buffer.surface != nullptr;
}

void Painter::Retire(Buffer& buffer) {
  const size_t bytes = Bytes(buffer);
  if (!buffer.surface || bytes > kSpareBudget) {
    Free(buffer);
    return;
  }
  // The oldest spares make room.
  while (!spare_.empty() && (spare_.size() >= kMaxSpares || spareBytes_ + bytes > kSpareBudget)) {
    spareBytes_ -= Bytes(spare_.front());
    Free(spare_.front());
    spare_.erase(spare_.begin());
  }
  if (spare_.capacity() < kMaxSpares) spare_.reserve(kMaxSpares);
  spare_.push_back(buffer);
  spareBytes_ += bytes;
  buffer = {};
}

bool Painter::Scratch(Buffer& buffer, int w, int h) {
  SDL_Surface* s = buffer.surface;
  if (s && w <= s->w && h <= s->h) return true;
  const int nw = std::max(w, s ? s->w : 0), nh = std::max(h, s ? s->h : 0);
  Free(buffer);
  buffer.surface = SDL_CreateRGBSurfaceWithFormat(0, nw, nh, 32, SDL_PIXELFORMAT_ARGB8888);
  return buffer.surface != nullptr;
}

}  // namespace Engine
