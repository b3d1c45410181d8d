// The painter on a small software output: copies that switch the way they are copied from frame to
// frame (faded in and out, tinted and not, scaled to sizes that come and go, rotated) give the
// direct path's bytes every frame, and once warm they ask SDL's allocator for nothing (SDL works a
// surface's copy routine out again, allocating, whenever its blend mode or modulation switches).
#include "engine/render/Painter.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <iterator>
#include <vector>

#include "engine/render/HeadlessDevice.h"
#include "engine/render/Screen.h"
#include "engine/render/Sprite.h"
#include "tests/engine/render/TestPictures.h"

using namespace Engine;

namespace {

// 270 x 585 pixels: a quarter of a pixel per design unit.
constexpr int kWidth = 270, kHeight = 585;
constexpr float kUnitsPerPixel = 4;

using TestPictures::FigurePart;
using TestPictures::OpaquePattern;

// A rectangle of w x h output pixels whose bottom-left corner is at (x, y) pixels from the
// output's bottom-left.
Rect Pixels(float x, float y, float w, float h) {
  return {x * kUnitsPerPixel, y * kUnitsPerPixel, w * kUnitsPerPixel, h * kUnitsPerPixel};
}

// Counts what SDL's allocator is asked for while it lives.
class SdlAllocations {
 public:
  SdlAllocations() {
    SDL_GetMemoryFunctions(&malloc_, &calloc_, &realloc_, &free_);
    count_ = 0;
    SDL_SetMemoryFunctions(
        [](size_t n) {
          ++count_;
          return malloc_(n);
        },
        [](size_t n, size_t size) {
          ++count_;
          return calloc_(n, size);
        },
        [](void* p, size_t n) {
          ++count_;
          return realloc_(p, n);
        },
        free_);
  }
  ~SdlAllocations() { SDL_SetMemoryFunctions(malloc_, calloc_, realloc_, free_); }
  long Count() const { return count_; }

 private:
  static inline SDL_malloc_func malloc_ = nullptr;
  static inline SDL_calloc_func calloc_ = nullptr;
  static inline SDL_realloc_func realloc_ = nullptr;
  static inline SDL_free_func free_ = nullptr;
  static inline std::atomic<long> count_{0};
};

// Draws that switch: each frame of a cycle has its own colours, and a picture and streaming
// textures pop in at sizes that shrink, go for longer than a kept copy stays, and pop in again at
// smaller sizes.
class SwitchingCopies : public ::testing::Test {
 protected:
  static constexpr int kCycle = 150;

  void SetUp() override {
    ASSERT_TRUE(device.Ok());
    stream = SDL_CreateTexture(device.Renderer(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 50, 20);
    ASSERT_NE(stream, nullptr);
    std::vector<uint32_t> px(50 * 20);
    for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint32_t>((i * 40503u) ^ (i << 26));
    SDL_UpdateTexture(stream, nullptr, px.data(), 50 * 4);
    SDL_SetTextureBlendMode(stream, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(stream, SDL_ScaleModeLinear);
    // A label as the headless renderer makes it: scaled nearest.
    label = SDL_CreateTexture(device.Renderer(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 30, 16);
    ASSERT_NE(label, nullptr);
    SDL_UpdateTexture(label, nullptr, px.data(), 30 * 4);
    SDL_SetTextureBlendMode(label, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(label, SDL_ScaleModeNearest);
  }
  void TearDown() override {
    SDL_DestroyTexture(label);
    SDL_DestroyTexture(stream);
    Screen::Reset();
  }

  void Draw(int frame) {
    const int f = frame % kCycle;
    auto on = [&](int period) { return (f / period) % 2 == 1; };
    painter.BeginFrame();
    painter.FillRect(Affine{}, Pixels(0, 0, kWidth, kHeight), Color::RGBA8(30, 60, 90));
    // At their own size: a soft picture faded in and out, an opaque one plain, tinted and faded.
    painter.DrawSprite(*soft, Affine{}, Pixels(10, 500, 48, 48), Color(1, 1, 1, on(3) ? 0.5f : 1));
    const Color looks[] = {Color::White(), Color(1, 0.5f, 0.5f), Color(1, 1, 1, 0.6f)};
    painter.DrawSprite(*opaque, Affine{}, Pixels(70, 500, 40, 30), looks[(f / 2) % 3]);
    // A streaming texture faded in and out, and one the painter cannot read, faded all along.
    painter.DrawTexture(stream, {0, 0, 50, 20}, Affine{}, Pixels(120, 500, 50, 20), Color(1, 1, 1, on(4) ? 0.6f : 1),
                        kStreamContent);
    // Scaled (a kept copy), faded in and out; rotated, tinted and not.
    painter.DrawSprite(*soft, Affine{}, Pixels(10, 380, 96, 96), Color(1, 1, 1, on(5) ? 0.7f : 1));
    painter.DrawSprite(*part, Affine::TRS({160 * kUnitsPerPixel, 420 * kUnitsPerPixel}, 17, {1, 1}),
                       Pixels(-20, -15, 40, 30), on(3) ? Color(0.6f, 1, 0.8f) : Color::White());
    // The pops: big sizes, then gone, then small sizes, each size for a few frames.
    int size = 0;
    if (f < 12) size = 100 - (f / 3) * 4;
    if (f >= 136 && f < 148) size = 60 - ((f - 136) / 3) * 4;
    if (size > 0) {
      painter.DrawSprite(*popped, Affine{}, Pixels(20, 150, static_cast<float>(size), size * 0.75f), Color::White());
      // And one higher than the output, over its edges (too large to share a buffer).
      const float big = 520.0f + static_cast<float>(size);
      painter.DrawSprite(*popped, Affine{}, Pixels(150, -40, big * 0.5f, big), Color(1, 1, 1, 0.8f));
      // Streaming textures popping in scaled (labels), linear and nearest: inside the output,
      // clipped, over its edge; plain, faded and tinted.
      const float k = static_cast<float>(size) / 60.0f;
      const Color look = on(2) ? Color(1, 1, 1, 0.7f) : (on(3) ? Color(1, 0.6f, 0.8f) : Color::White());
      painter.DrawTexture(stream, {0, 0, 50, 20}, Affine{}, Pixels(20.3f, 260, 50 * k, 20 * k), look, kStreamContent);
      painter.DrawTexture(label, {0, 0, 30, 16}, Affine{}, Pixels(90.6f, 262.2f, 30 * k, 16 * k), look, kLabelContent);
      painter.DrawTexture(label, {0, 0, 30, 16}, Affine{}, Pixels(-9.5f, 300, 30 * k, 16 * k), look, kLabelContent);
      painter.DrawTexture(stream, {0, 0, 50, 20}, Affine{}, Pixels(-12, 330, 50 * k, 20 * k), look, kStreamContent);
      painter.PushClip(Pixels(100, 335, 25, 14));
      painter.DrawTexture(label, {0, 0, 30, 16}, Affine{}, Pixels(95.5f, 330, 30 * k, 16 * k), look, kLabelContent);
      painter.PopClip();
    }
    painter.EndFrame();
  }
  std::vector<uint8_t> Output() const {
    SDL_Surface* s = device.Surface();
    const auto* p = static_cast<const uint8_t*>(s->pixels);
    return {p, p + static_cast<size_t>(s->pitch) * s->h};
  }

  static constexpr uint64_t kStreamContent = uint64_t{1} << 48, kLabelContent = kStreamContent + 1;
  HeadlessDevice device{kWidth, kHeight};
  Painter painter{device};
  std::shared_ptr<Sprite> soft = FigurePart(48, 48), opaque = OpaquePattern(40, 30), part = FigurePart(40, 30),
                          popped = FigurePart(64, 48);
  SDL_Texture* stream = nullptr;
  SDL_Texture* label = nullptr;
};

TEST_F(SwitchingCopies, GiveTheDirectPathsBytesEveryFrame) {
  const Painter::FastDraws before = painter.FastDrawCounts();
  for (int frame = 0; frame < kCycle; ++frame) {
    painter.SetFastPaths(true);
    Draw(frame);
    const std::vector<uint8_t> fast = Output();
    painter.SetFastPaths(false);
    Draw(frame);
    EXPECT_TRUE(fast == Output()) << "frame " << frame;
  }
  const Painter::FastDraws& after = painter.FastDrawCounts();
  EXPECT_GT(after.modulated, before.modulated) << "faded and tinted copies blitted by the painter";
  EXPECT_GT(after.scaled, before.scaled);
  EXPECT_GT(after.rotated, before.rotated);
}

TEST_F(SwitchingCopies, AskSdlForNothingOnceWarm) {
  // Two cycles make what the draws need once (kept copies made, gone and made again from the
  // buffers of those that went); the third must ask for nothing.
  for (int frame = 0; frame < 2 * kCycle; ++frame) Draw(frame);
  long asked = 0;
  {
    SdlAllocations count;
    for (int frame = 2 * kCycle; frame < 3 * kCycle; ++frame) Draw(frame);
    asked = count.Count();
  }
  EXPECT_EQ(asked, 0);
  EXPECT_GT(painter.FastDrawCounts().modulated, 0u);
}

// Mirrored copies and copies turned by right angles: the painter shuffles their pixels itself, to
// SDL's bytes, at their own size and scaled (from a cropped source too), tinted and faded, clipped
// and over the output's edges, from fractional places.
class TurnedCopies : public ::testing::Test {
 protected:
  void TearDown() override { Screen::Reset(); }

  // The picture's own matrix for each way: mirrored across, up and down, both; turned a quarter
  // either way, mirrored or not.
  static constexpr Affine kWays[] = {
      {-1, 0, 0, 1, 0, 0}, {1, 0, 0, -1, 0, 0}, {-1, 0, 0, -1, 0, 0}, {0, 1, -1, 0, 0, 0},
      {0, -1, 1, 0, 0, 0}, {0, 1, 1, 0, 0, 0},  {0, -1, -1, 0, 0, 0},
  };
  static constexpr int kWayCount = static_cast<int>(std::size(kWays));
  enum class Place { Inside, Clipped, OverTheEdges };

  // Every way of each picture at one size, look and place (pixels), in a grid.
  void Draw(float size, Color tint, Place place, const Rect& uv, bool fast) {
    painter.SetFastPaths(fast);
    painter.BeginFrame();
    painter.FillRect(Affine{}, Pixels(0, 0, kWidth, kHeight), Color::RGBA8(30, 60, 90));
    if (place == Place::Clipped) painter.PushClip(Pixels(23.5f, 31, 190, 410));
    for (int i = 0; i < kWayCount; ++i) {
      for (int j = 0; j < 2; ++j) {
        float x = 40.3f + 60.0f * static_cast<float>(j) + 120.0f * static_cast<float>(i % 2);
        float y = 50.6f + 75.0f * static_cast<float>(i / 2);
        if (place == Place::OverTheEdges) {
          // Half over the left or right edge, the top or the bottom.
          x = i % 2 ? kWidth - 7.7f : 6.2f;
          y = j ? kHeight - 9.4f : 12.1f + 80.0f * static_cast<float>(i);
        }
        Affine world = kWays[i];
        world.tx = x * kUnitsPerPixel;
        world.ty = y * kUnitsPerPixel;
        const Sprite& sprite = j ? *opaque : *part;
        const Rect local = Pixels(-size * 20 / 40, -size * 15 / 40, size, size * 30 / 40);
        painter.DrawSprite(sprite, world, local, tint, uv);
      }
    }
    if (place == Place::Clipped) painter.PopClip();
    painter.EndFrame();
  }
  std::vector<uint8_t> Output() const {
    SDL_Surface* s = device.Surface();
    const auto* p = static_cast<const uint8_t*>(s->pixels);
    return {p, p + static_cast<size_t>(s->pitch) * s->h};
  }

  static constexpr float kSizes[] = {40, 62.6f, 27, 40.9f};
  static constexpr Place kPlaces[] = {Place::Inside, Place::Clipped, Place::OverTheEdges};
  static constexpr Rect kWhole{0, 0, 1, 1}, kCropped{0.25f, 0.2f, 0.5f, 0.6f};
  const Color kTints[4] = {Color::White(), Color(0.6f, 1, 0.8f), Color(1, 1, 1, 0.5f), Color(1, 0.4f, 0.7f, 0.8f)};

  HeadlessDevice device{kWidth, kHeight};
  Painter painter{device};
  std::shared_ptr<Sprite> part = FigurePart(40, 30), opaque = OpaquePattern(40, 30);
};

TEST_F(TurnedCopies, GiveTheDirectPathsBytes) {
  ASSERT_TRUE(device.Ok());
  const uint64_t before = painter.FastDrawCounts().turned;
  for (const float size : kSizes) {
    for (const Color& tint : kTints) {
      for (const Place place : kPlaces) {
        for (const Rect& uv : {kWhole, kCropped}) {
          SCOPED_TRACE(testing::Message()
                       << "size " << size << ", tint " << tint.r << " " << tint.g << " " << tint.b << " " << tint.a
                       << ", place " << static_cast<int>(place) << ", uv w " << uv.w);
          Draw(size, tint, place, uv, true);
          const std::vector<uint8_t> fast = Output();
          Draw(size, tint, place, uv, false);
          EXPECT_TRUE(fast == Output());
        }
      }
    }
  }
  EXPECT_GT(painter.FastDrawCounts().turned, before) << "mirrored and right-angle copies shuffled by the painter";
}

TEST_F(TurnedCopies, AskSdlForNothingOnceWarm) {
  ASSERT_TRUE(device.Ok());
  // Each look in turn, at its own size and scaled; the first rounds make the kept copies and views.
  auto cycle = [&] {
    for (const float size : {40.0f, 62.6f}) {
      for (const Color& tint : kTints) {
        for (const Place place : kPlaces) Draw(size, tint, place, kWhole, true);
      }
    }
  };
  cycle();
  cycle();
  const uint64_t before = painter.FastDrawCounts().turned;
  long asked = 0;
  {
    SdlAllocations count;
    cycle();
    asked = count.Count();
  }
  EXPECT_EQ(asked, 0);
  EXPECT_GT(painter.FastDrawCounts().turned, before);
}

// Rendered labels and pictures number what they show separately: a texture whose content number is
// a picture's is another draw.
TEST(Painter, ATextureIsNotTakenForAPictureOfTheSameNumber) {
  HeadlessDevice device(kWidth, kHeight);
  ASSERT_TRUE(device.Ok());
  Painter painter(device);
  auto picture = FigurePart(40, 30);
  SDL_Texture* other = SDL_CreateTexture(device.Renderer(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 40, 30);
  ASSERT_NE(other, nullptr);
  std::vector<uint32_t> px(40 * 30, 0xff20c040u);
  SDL_UpdateTexture(other, nullptr, px.data(), 40 * 4);
  auto draw = [&](bool texture) {
    painter.BeginFrame();
    painter.FillRect(Affine{}, Pixels(0, 0, kWidth, kHeight), Color::RGBA8(90, 10, 10));
    painter.FillRect(Affine{}, Pixels(100, 100, 50, 50), Color::RGBA8(10, 10, 90));
    if (texture) {
      painter.DrawTexture(other, {0, 0, 40, 30}, Affine{}, Pixels(20, 20, 40, 30), Color::White(),
                          picture->Pixels()->Id());
    } else {
      painter.DrawSprite(*picture, Affine{}, Pixels(20, 20, 40, 30), Color::White());
    }
    painter.EndFrame();
    SDL_Surface* s = device.Surface();
    const auto* p = static_cast<const uint8_t*>(s->pixels);
    return std::vector<uint8_t>(p, p + static_cast<size_t>(s->pitch) * s->h);
  };
  for (int i = 0; i < 10; ++i) draw(false);  // steady: the frames start from the cached layer
  const std::vector<uint8_t> fast = draw(true);
  painter.SetFastPaths(false);
  EXPECT_TRUE(fast == draw(true));
  SDL_DestroyTexture(other);
  Screen::Reset();
}

}  // namespace
