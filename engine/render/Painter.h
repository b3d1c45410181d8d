#pragma once
// Draws on a render device in design units: sprites, rendered text and plain rectangles, each on a
// rectangle in some node's local space mapped by that node's world transform. The painter does the
// letterbox: design space (1080 x 2340, y up) fills the largest centred part of the output with the
// design's aspect; the bars stay black. Main thread only.
//
// A frame's draws are collected between BeginFrame (or Prepare and Clear) and EndFrame, and sent to
// the renderer at EndFrame. With SDL's software renderer, fast paths give the same bytes as sending
// every draw to SDL as it stands (the direct path, SetFastPaths(false)) in less time:
// - pictures drawn at another size than their own are copied from a copy kept at that size (made
//   the way SDL scales them), instead of being scaled into a temporary picture at every draw;
// - rotated pictures are rotated by the painter into a reused buffer, sampled the way SDL samples
//   them (mirrored pictures and those turned by a multiple of a right angle: their pixels shuffled
//   as SDL shuffles them), and blended by SDL from there;
// - translucent fills are blended by the painter, with SDL's arithmetic;
// - the painter's own buffers, and pictures and streaming textures drawn tinted or faded at their
//   own size, are copied with SDL's blit from a surface kept for each way they are copied: SDL
//   works a surface's copy routine out again, asking the heap, whenever its blend mode or
//   modulation switches, so a label that fades in and out, or a picture drawn both tinted and not,
//   would otherwise allocate at every switch;
// - what has stayed the same for a few frames is kept as one cached layer of the whole output:
//   a frame whose draws are those of the layer plus others starts from the layer (only the parts
//   the last frame drew over are copied back) and draws only the others. A draw changes with
//   anything that changes what it puts on the screen (its picture or rendered label, place,
//   size, angle, colour, clip, order), and then the layer is made again. Draws may leave their
//   order only where they do not overlap, so the result is the same.
#include <cstdint>
#include <vector>

#include <SDL_rect.h>

#include "engine/core/Math.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Sprite.h"

struct SDL_Surface;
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
  ~Painter();
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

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
  // A texture region (pixels, y down) on a local rectangle. `content` names what the texture shows,
  // unique for the process lifetime (0: unknown, which keeps the draw out of the cached layer).
  // With the software renderer the painter reads a streaming ARGB8888 texture's pixels to copy it
  // tinted or faded itself (a static one goes to SDL).
  void DrawTexture(SDL_Texture* texture, const PixelRect& source, const Affine& world, const Rect& local, Color tint,
                   uint64_t content = 0);
  void FillRect(const Affine& world, const Rect& local, Color color);

  // Fast paths (on by default): a fill at full alpha, and an opaque picture drawn untinted at full
  // alpha, upright and unmirrored, are written without blending, which gives the same bytes in a
  // fraction of the time, and the UI skips what such a draw covers; and the software fast paths
  // above. Off (the direct path): everything blends, nothing is skipped and every draw goes to SDL
  // as it stands (tests compare the two).
  bool FastPaths() const { return fastPaths_; }
  void SetFastPaths(bool on) { fastPaths_ = on; }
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
  // Frames that started from the cached layer, and how often the layer was made.
  uint64_t LayerFrames() const { return layerFrames_; }
  uint64_t LayerBuilds() const { return layerBuilds_; }
  // Draws that took a software fast path: scaled copies (kept or scaled for the draw), rotated
  // copies, copies turned by a multiple of a right angle or mirrored, translucent fills, tinted or
  // faded copies at their own size (modulated).
  struct FastDraws {
    uint64_t scaled = 0, rotated = 0, turned = 0, fills = 0, modulated = 0;
  };
  // Frames drawn only where they changed.
  uint64_t PartialFrames() const { return partialFrames_; }
  const FastDraws& FastDrawCounts() const { return fastDraws_; }
  // Pictures kept at a drawn size, and the bytes they take (a copy that goes leaves its buffer to
  // the next ones, within a budget of its own).
  size_t ScaledCopies() const { return scaled_.size(); }
  size_t ScaledBytes() const { return scaledBytes_; }
  // While set, every texture copy is also appended to `records`.
  void SetRecorder(std::vector<PainterRecord>* records) { recorder_ = records; }
  void SetClearColor(Color c) { clear_ = c; }

 private:
  // One draw of the frame, as it will be sent to SDL.
  struct Op {
    enum class Kind : uint8_t { Clear, Fill, Geometry, Copy };
    Kind kind = Kind::Copy;
    bool blended = true;
    bool viewCovered = false;  // Clear: only the bars
    uint8_t r = 255, g = 255, b = 255, a = 255;
    int flip = 0;
    SDL_Texture* texture = nullptr;
    const SpritePixels* pixels = nullptr;  // the picture a copy shows (null for other textures)
    uint64_t content = 0;                  // what the texture shows (0: unknown)
    PixelRect source;
    SDL_FRect dst{};
    double angle = 0;
    SDL_Rect clip{};  // as set for the draw
    float verts[8] = {};
    // Worked out at the end of the frame:
    SDL_Rect bounds{};     // every pixel the draw may change (within the output)
    uint16_t age = 0;      // frames in a row it has been drawn the same
    bool matched = false;  // (last frame's draws) drawn the same again this frame
    bool inLayer = false;  // drawn from the cached layer this frame
    bool Same(const Op& o) const;
  };
  // A draw of this kind and colour (channels as SDL gets them).
  static Op OpOf(Op::Kind kind, Color color);
  // The ways a copy is made, as SDL's blit tells them apart: colour modulated, alpha modulated,
  // blended (bits).
  static constexpr int kCopyWays = 8;
  static int CopyWay(const Op& op);
  // Pixels of the painter's own (ARGB8888), and a surface over them for each way they are copied
  // onto the output (made on first use; SDL keeps one copy routine per surface).
  struct Buffer {
    SDL_Surface* surface = nullptr;
    SDL_Surface* views[kCopyWays] = {};
  };
  // A picture kept at one drawn size: in a slot of an arena (w x h at the slot's top-left), or in
  // the top-left w x h of a buffer of its own that may be larger.
  struct Scaled {
    uint64_t content = 0;
    PixelRect source;
    int w = 0, h = 0;
    Buffer buffer;
    uint64_t lastFrame = 0;
    int arena = -1, slot = -1;
    bool texture = false;  // of a texture (by content), not of a picture
  };
  // A large buffer cut into slots on shelves (rows of slots about as high); a slot a copy leaves
  // goes to the next copy it holds.
  struct Arena {
    Buffer buffer;
    struct Slot {
      SDL_Rect rect{};
      bool used = false;
    };
    struct Shelf {
      int y = 0, h = 0, right = 0;
    };
    std::vector<Slot> slots;
    std::vector<Shelf> shelves;
    int bottom = 0;
  };
  // Pixels in ARGB8888 (not owned).
  struct Pixels {
    void* data = nullptr;
    int w = 0, h = 0, pitch = 0;
  };
  // A surface over the pixels of a picture (by id) or of a readable texture, for one way of
  // copying them.
  struct TextureView {
    uint64_t id = 0;
    const SDL_Texture* texture = nullptr;
    int way = 0;
    SDL_Surface* view = nullptr;
    uint64_t lastFrame = 0;
  };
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
  void Issue(SDL_Texture* texture, const PixelRect& source, const Placement& placement, Color tint, bool blended,
             const SpritePixels* pixels, uint64_t content);
  void SetDrawBlend(bool blended);
  // Sends the frame's draws to the renderer, from the cached layer where it can.
  void Flush();
  // Sends one draw; with `within`, only what it draws inside that rectangle.
  void Execute(const Op& op, const SDL_Rect* within = nullptr);
  void ExecuteClear(const Op& op, const SDL_Rect* within);
  // Whether a draw limited to a rectangle gives there what the whole draw gives.
  bool Croppable(const Op& op) const;
  // Whether a picture scaled whole to `to` (linearly) gives what SDL draws of the copy: SDL scales
  // only the part inside the clip of a copy that lies within the output.
  bool WholeScaledCopyHolds(const Op& op, const SDL_Rect& to) const;
  // The parts of the output this frame's draws change (none drawn anew nor gone elsewhere), as a
  // few rectangles; false when they are too much to draw on their own.
  bool ChangedRegion();
  // Draws only the changed region: from the layer where the layer holds, then the other draws.
  void DrawChanged(bool withLayer);
  void ApplyOpClip(const SDL_Rect& clip);
  // The software fast paths; false when the draw goes to SDL as it stands.
  bool FillBlended(const Op& op, const SDL_Rect& clip);
  bool CopyScaled(const Op& op, const SDL_Rect& clip);
  bool CopyRotated(const Op& op, const SDL_Rect& clip);
  bool CopyModulated(const Op& op, const SDL_Rect& clip);
  bool CopyScaledLinear(const Op& op, const SDL_Rect& clip, const Pixels& pixels);
  bool CopyScaledNearest(const Op& op, const SDL_Rect& clip, const Pixels& pixels);
  // The pixels a copy shows: a picture's own, or those of a texture the painter may read
  // (streaming, in the pictures' format; the software renderer keeps them in place), then locked.
  static bool PixelsOf(const Op& op, Pixels& pixels, SDL_Texture*& locked);
  // Copies `from` of a surface onto `to` of the output as SDL copies a texture of the same size
  // (`scaled`: of another size, as SDL's scaled blit does), with the colour, alpha and blending of
  // `op`; false when SDL's blit fails.
  bool Blit(SDL_Surface* view, const Op& op, const SDL_Rect& from, const SDL_Rect& to, const SDL_Rect& clip,
            bool scaled = false);
  // The surface in `slot` over `pixels` (made again when it is over others).
  static SDL_Surface* ViewOver(const Pixels& pixels, SDL_Surface*& slot);
  SDL_Surface* ViewOf(Buffer& buffer, const Op& op);
  SDL_Surface* ViewOfTexture(const Op& op, const Pixels& pixels, int way);
  // The picture of `op` at w x h as SDL scales it, kept (null while the size is new).
  Scaled* ScaledFor(const Op& op, SDL_Surface* picture, int w, int h);
  void TrimScaled();
  // Whether a draw of this frame shows the kept copy or uses the view (drawn or left in place).
  bool Shown(const Scaled& s) const;
  bool Shown(const TextureView& v) const;
  // Where a kept copy's pixels are.
  Buffer& BufferOf(Scaled& s);
  SDL_Rect RegionOf(const Scaled& s) const;
  size_t BytesOf(const Scaled& s) const;
  // A slot of an arena for a copy of w x h (false when it is too large, or no arena has room).
  bool TakeSlot(int w, int h, Scaled& s);
  // Gives a kept copy's slot or buffer to the next copies.
  void Release(Scaled& s);
  // A buffer of at least w x h pixels: a spare one that fits, else a new one.
  bool TakeBuffer(Buffer& buffer, int w, int h);
  // Keeps a buffer no longer used as a spare (within a budget), else frees it.
  void Retire(Buffer& buffer);
  static void Free(Buffer& buffer);
  static size_t Bytes(const Buffer& buffer);
  // Grows `buffer` to at least w x h pixels (what it held is lost), for one draw at a time.
  static bool Scratch(Buffer& buffer, int w, int h);
  void ComputeBounds(Op& op) const;
  void MatchAges();
  bool MatchLayer();
  bool ChooseLayer();
  void CopyFromLayer(const SDL_Rect& rect);
  void ReleaseFrameResources();
  void Record(SDL_Texture* texture, const PixelRect& source, const SDL_FRect& dst, double angle, int flip, Color tint,
              bool blended);

  RenderDevice& device_;
  float scale_ = 1;
  Rect view_{};
  std::vector<Rect> clips_;  // in output pixels
  int drawCalls_ = 0;
  Color clear_ = Color::Black();
  std::vector<PainterRecord>* recorder_ = nullptr;
  bool fastPaths_ = true;
  int drawBlend_ = -1;  // the renderer's draw blend mode as last set, -1 unknown
  SDL_Rect clip_{};     // the clip the next draw gets (output pixels)

  std::vector<Op> ops_, last_;  // this frame's draws and the last frame's
  // While flushing: the software target (null: none, or fast paths off), the clip as applied.
  SDL_Surface* target_ = nullptr;
  SDL_Rect appliedClip_{};
  bool clipApplied_ = false;
  // The cached layer: the output as its draws leave it, and those draws.
  std::vector<uint8_t> layer_;
  int layerW_ = 0, layerH_ = 0, layerPitch_ = 0;
  std::vector<Op> layerOps_;
  bool layerValid_ = false;
  int withoutLayer_ = 0;  // frames in a row without a layer that holds
  // Whether the output holds the layer plus the last frame's other draws, which changed only
  // `lastDrawn_`; whether it holds the last frame's draws as they are (and which output it was).
  bool fromLayer_ = false;
  bool holdsLast_ = false;
  std::vector<SDL_Rect> lastDrawn_, drawn_, changed_;
  const void* lastPixels_ = nullptr;
  int lastW_ = 0, lastH_ = 0;
  uint64_t layerFrames_ = 0, layerBuilds_ = 0, partialFrames_ = 0;
  FastDraws fastDraws_;
  uint64_t frame_ = 0;
  // Pictures at drawn sizes, and sizes seen once (key and frame).
  std::vector<Scaled> scaled_;
  size_t scaledBytes_ = 0;
  std::vector<Scaled> seen_;
  std::vector<Arena> arenas_;
  // Buffers of kept copies that went, for the next ones (oldest first).
  std::vector<Buffer> spare_;
  size_t spareBytes_ = 0;
  std::vector<TextureView> textureViews_;
  Buffer scratch_;
  Buffer stretch_;  // a picture scaled before it is turned
};

}  // namespace Engine
