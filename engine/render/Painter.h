#pragma once
// Draws on a render device in design units: sprites, rendered text and plain rectangles, each on a
// rectangle in some node's local space mapped by that node's world transform. The painter does the
// letterbox: design space (1080 x 2340, y up) fills the largest centred part of the output with the
// design's aspect; the bars stay black. Main thread only.
#include <vector>

#include <SDL_rect.h>

#include "engine/core/Math.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Sprite.h"

struct SDL_Texture;

namespace Engine {

// One texture copy as issued to SDL (for replaying the same draws, as the render benchmark does).
struct PainterRecord {
  SDL_Texture* texture = nullptr;
  PixelRect source;
  float x = 0, y = 0, w = 0, h = 0;  // destination in output pixels
  double angle = 0;                  // degrees clockwise, about the centre
  int flip = 0;                      // SDL_RendererFlip bits
  uint8_t r = 255, g = 255, b = 255, a = 255;
  bool blended = true;  // false: copied without blending (an opaque picture at full alpha)
};

class Painter {
 public:
  explicit Painter(RenderDevice& device);

  RenderDevice& Device() { return device_; }
  // Starts a frame: Prepare, then Clear.
  void BeginFrame(PixelSize windowPoints = {});
  // Reads the output size (and, for a window, its size in points) and updates Screen; draws nothing.
  void Prepare(PixelSize windowPoints = {});
  // Clears the output: the bars black, the view in the clear colour. With `viewCovered` (what is
  // drawn next covers the whole view without blending) only the bars.
  void Clear(bool viewCovered = false);
  // Presents the frame (taking a pending screenshot first) and frees released textures.
  void EndFrame();

  // Output pixels per design unit.
  float Scale() const { return scale_; }

  // `uv` selects part of the sprite as fractions of its rectangle, (0, 0) at its bottom-left.
  void DrawSprite(const Sprite& sprite, const Affine& world, const Rect& local, Color tint,
                  const Rect& uv = {0, 0, 1, 1});
  // A texture region (pixels, y down) on a local rectangle.
  void DrawTexture(SDL_Texture* texture, const PixelRect& source, const Affine& world, const Rect& local, Color tint);
  void FillRect(const Affine& world, const Rect& local, Color color);

  // Opaque shortcuts (on by default): a fill at full alpha, and an opaque picture drawn untinted at
  // full alpha, upright and unmirrored, are written without blending, which gives the same bytes
  // in a fraction of the time; and the UI skips what such a draw covers. Off: everything blends
  // and nothing is skipped (tests compare the two).
  bool OpaqueShortcuts() const { return shortcuts_; }
  void SetOpaqueShortcuts(bool on) { shortcuts_ = on; }
  // Whether a sprite drawn with this tint takes the shortcut (given the map is upright, see below).
  bool CopiesWithoutBlending(const Sprite& sprite, Color tint) const;
  // Whether a fill of this colour takes the shortcut.
  bool FillsWithoutBlending(Color color) const;
  // Whether `local` mapped by `world` is upright, unmirrored and covers every pixel of the view, as
  // the renderer rounds it.
  bool CoversView(const Affine& world, const Rect& local) const;

  // Limits drawing to a rectangle in design units (intersected with the current limit).
  void PushClip(const Rect& design);
  void PopClip();
  // Replaces the whole clip stack with one rectangle (design units), or none for null.
  void SetClip(const Rect* design);

  int DrawCalls() const { return drawCalls_; }
  // While set, every texture copy is also appended to `records`.
  void SetRecorder(std::vector<PainterRecord>* records) { recorder_ = records; }
  void SetClearColor(Color c) { clear_ = c; }

 private:
  void ApplyClip();
  // The view's pixels as the clip rectangle has them (whole pixels).
  PixelRect ViewPixels() const;
  // Where a local rectangle lands in output pixels, and how SDL is asked to copy onto it.
  struct Placement {
    SDL_FRect dst{};
    double angle = 0;      // degrees clockwise
    int flip = 0;          // SDL_RendererFlip bits
    bool upright = false;  // axis-aligned and unmirrored
  };
  Placement Place(const Affine& world, const Rect& local) const;
  void Issue(SDL_Texture* texture, const PixelRect& source, const Placement& placement, Color tint, bool blended);
  void SetDrawBlend(bool blended);
  void Record(SDL_Texture* texture, const PixelRect& source, const SDL_FRect& dst, double angle, int flip, Color tint,
              bool blended);

  RenderDevice& device_;
  float scale_ = 1;
  Rect view_{};
  std::vector<Rect> clips_;  // in output pixels
  int drawCalls_ = 0;
  Color clear_ = Color::Black();
  std::vector<PainterRecord>* recorder_ = nullptr;
  bool shortcuts_ = true;
  int drawBlend_ = -1;  // the renderer's draw blend mode as last set, -1 unknown
};

}  // namespace Engine
