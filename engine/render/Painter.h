#pragma once
// Draws on a render device in design units: sprites, rendered text and plain rectangles, each on a
// rectangle in some node's local space mapped by that node's world transform. The painter does the
// letterbox: design space (1080 x 2340, y up) fills the largest centred part of the output with the
// design's aspect; the bars stay black. Main thread only.
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Sprite.h"

struct SDL_Texture;
struct SDL_FRect;

namespace Engine {

// One texture copy as issued to SDL (for replaying the same draws, as the render benchmark does).
struct PainterRecord {
  SDL_Texture* texture = nullptr;
  PixelRect source;
  float x = 0, y = 0, w = 0, h = 0;  // destination in output pixels
  double angle = 0;                  // degrees clockwise, about the centre
  int flip = 0;                      // SDL_RendererFlip bits
  uint8_t r = 255, g = 255, b = 255, a = 255;
};

class Painter {
 public:
  explicit Painter(RenderDevice& device);

  RenderDevice& Device() { return device_; }
  // Starts a frame: reads the output size (and, for a window, its size in points), updates Screen,
  // clears the output.
  void BeginFrame(PixelSize windowPoints = {});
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
  void Record(SDL_Texture* texture, const PixelRect& source, const SDL_FRect& dst, double angle, int flip, Color tint);

  RenderDevice& device_;
  float scale_ = 1;
  Rect view_{};
  std::vector<Rect> clips_;  // in output pixels
  int drawCalls_ = 0;
  Color clear_ = Color::Black();
  std::vector<PainterRecord>* recorder_ = nullptr;
};

}  // namespace Engine
