// Decoded pictures that nothing shows leave memory and come back, byte for byte, when shown again.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <unistd.h>
#include <cstring>
#include <filesystem>

#include "engine/app/App.h"
#include "engine/core/Paths.h"
#include "engine/render/HeadlessDevice.h"
#include "engine/render/Painter.h"
#include "engine/render/Screen.h"
#include "engine/render/Sprite.h"
#include "support/Harness.h"
#include "tests/engine/ui/UiTestScene.h"

using namespace Engine;
using namespace UiTest;
using TestSupport::Harness;

namespace {

// A w x h PNG with a different colour and alpha in every pixel.
std::shared_ptr<Sprite> PatternPng(int w, int h, const char* name) {
  std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
  for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<uint8_t>(i * 7 + i / 13);
  auto raw = Sprite::FromPixels(w, h, rgba);
  auto path = std::filesystem::temp_directory_path() / ("picture-memory-" + std::to_string(::getpid()) + ".png");
  EXPECT_EQ(IMG_SavePNG(raw->Pixels()->Surface(), path.string().c_str()), 0);
  auto bytes = ReadFileBytes(path);
  std::filesystem::remove(path);
  return bytes ? Sprite::FromPng(*bytes, name) : nullptr;
}

std::vector<uint8_t> BytesOf(const SpritePixels& p) {
  SDL_Surface* s = p.Surface();
  if (!s) return {};
  const auto* b = static_cast<const uint8_t*>(s->pixels);
  return {b, b + static_cast<size_t>(s->pitch) * s->h};
}

TEST(PictureMemory, AnUnusedPictureIsFreedAfterItsKeepTimeAndDecodesAgainToTheSameBytes) {
  auto png = PatternPng(64, 32, "pattern.png");
  ASSERT_NE(png, nullptr);
  auto raw = Sprite::Solid(16, 16, Color::RGBA8(1, 2, 3), "solid");
  const SpritePixels& pixels = *png->Pixels();
  const std::vector<uint8_t> original = BytesOf(pixels);
  const Color corner = png->PixelAt(63, 31);
  EXPECT_TRUE(pixels.Trimmable());
  EXPECT_FALSE(raw->Pixels()->Trimmable()) << "pixels made in memory have nothing to decode again from";

  // The first pass only notes that nothing uses it; it goes once the keep time has passed since.
  const uint64_t before = SpritePixels::ResidentBytes();
  SpritePixels::TrimUnused(100.0, 3.0);
  SpritePixels::TrimUnused(102.9, 3.0);
  EXPECT_TRUE(pixels.Resident());
  SpritePixels::TrimUnused(103.0, 3.0);
  EXPECT_FALSE(pixels.Resident());
  EXPECT_TRUE(raw->Pixels()->Resident());
  EXPECT_EQ(before - SpritePixels::ResidentBytes(), 64u * 32u * 4u);
  EXPECT_EQ(png->Width(), 64) << "the size is known without decoding";
  EXPECT_EQ(pixels.Height(), 32);
  EXPECT_FALSE(pixels.Resident());

  // Reading a pixel brings it back, the same.
  EXPECT_EQ(png->PixelAt(63, 31), corner);
  EXPECT_TRUE(pixels.Resident());
  EXPECT_EQ(BytesOf(pixels), original);

  // A user keeps it however long; after the last user is gone the keep time starts again.
  pixels.AddUser();
  for (double t : {200.0, 300.0, 400.0}) SpritePixels::TrimUnused(t, 3.0);
  EXPECT_TRUE(pixels.Resident());
  pixels.RemoveUser();
  SpritePixels::TrimUnused(401.0, 3.0);
  EXPECT_TRUE(pixels.Resident()) << "unused only since this pass";
  SpritePixels::TrimUnused(404.0, 3.0);
  EXPECT_FALSE(pixels.Resident());
  pixels.AddUser();
  EXPECT_TRUE(pixels.Resident()) << "a new user brings it back at once";
  EXPECT_EQ(BytesOf(pixels), original);
  pixels.RemoveUser();
}

// A trimmed picture drawn again is uploaded again and draws as before.
TEST(PictureMemory, ATrimmedPictureDrawsAsBefore) {
  auto png = PatternPng(8, 8, "opaque.png");
  ASSERT_NE(png, nullptr);
  HeadlessDevice device(108, 234);
  ASSERT_TRUE(device.Ok());
  Painter painter(device);
  auto draw = [&] {
    painter.BeginFrame();
    painter.DrawSprite(*png, Affine{}, Rect{0, 0, Screen::DesignWidth, Screen::DesignHeight}, Color::White());
    painter.EndFrame();
    return TestSupport::OutputBytes(device);
  };
  const std::vector<uint8_t> first = draw();
  SpritePixels::TrimUnused(0, 1);
  SpritePixels::TrimUnused(1, 1);
  ASSERT_FALSE(png->Pixels()->Resident());
  device.CollectGarbage();
  EXPECT_EQ(draw(), first);
}

// Images count as the users of what they show, from SetSprite until replaced or destroyed; frames
// free what nothing shows once it has been unused for the app's keep time.
TEST(PictureMemory, ImagesKeepWhatTheyShowAndFramesFreeTheRest) {
  Harness h;
  auto a = PatternPng(32, 32, "a.png");
  auto b = PatternPng(32, 32, "b.png");
  ASSERT_TRUE(a && b);
  auto canvas = MakeCanvas("Canvas");
  Node* box = MakeBox(canvas.get(), "Box", {540, 1170}, {300, 300});
  auto* image = box->GetComponent<Image>();

  image->SetSprite(a);
  EXPECT_EQ(a->Pixels()->Users(), 1);
  image->SetSprite(Sprite::Sub(a, {0, 0, 16, 16}));
  EXPECT_EQ(a->Pixels()->Users(), 1) << "a part of the same picture is the same use";
  image->SetSprite(b);
  EXPECT_EQ(a->Pixels()->Users(), 0);
  EXPECT_EQ(b->Pixels()->Users(), 1);

  const int frames = static_cast<int>((App::kUnusedPictureSeconds + 1.5) * 60);
  h.Step(frames);
  EXPECT_FALSE(a->Pixels()->Resident()) << "shown by nothing";
  EXPECT_TRUE(b->Pixels()->Resident()) << "shown by the image";

  box->Destroy();
  h.Step(1);
  EXPECT_EQ(b->Pixels()->Users(), 0) << "a destroyed image shows nothing";
  h.Step(frames);
  EXPECT_FALSE(b->Pixels()->Resident());

  // Shown again, it is back before the next draw.
  Node* again = MakeBox(canvas.get(), "Again", {540, 1170}, {300, 300});
  again->GetComponent<Image>()->SetSprite(b);
  EXPECT_TRUE(b->Pixels()->Resident());
}

}  // namespace

namespace {

// Frees the pixels of every picture nothing uses (two passes: the first only marks them).
void TrimAllUnused() {
  SpritePixels::TrimUnused(1000.0, 1.0);
  SpritePixels::TrimUnused(1001.0, 1.0);
}

uint64_t MainThreadDecodes() { return SpritePixels::MainThreadDecoded().pictures; }

}  // namespace

// A picture that left memory is decoded again on a worker and handed over in the next frame, the
// same bytes; the main thread decodes nothing. One that stayed, or none at all, completes at once.
TEST(PictureMemory, DecodingAheadBringsPicturesBackFromAWorkerInTheNextFrame) {
  Harness h;
  auto gone = PatternPng(48, 40, "gone.png");
  auto kept = PatternPng(8, 8, "kept.png");
  ASSERT_TRUE(gone && kept);
  const std::vector<uint8_t> original = BytesOf(*gone->Pixels());
  TrimAllUnused();
  kept->Pixels()->AddUser();
  ASSERT_FALSE(gone->Pixels()->Resident());
  ASSERT_TRUE(kept->Pixels()->Resident());

  Task<void> nothing = SpritePixels::DecodeAhead({kept->Pixels(), nullptr});
  EXPECT_TRUE(nothing.IsCompleted()) << "nothing had left memory";

  const uint64_t before = MainThreadDecodes();
  Task<void> first = SpritePixels::DecodeAhead({gone->Pixels(), kept->Pixels(), gone->Pixels()});
  Task<void> second = SpritePixels::DecodeAhead({gone->Pixels()});
  EXPECT_FALSE(first.IsCompleted());
  EXPECT_TRUE(gone->Pixels()->DecodingAhead());
  EXPECT_FALSE(gone->Pixels()->Resident()) << "handed over on the main thread, not by the worker";
  h.Step(1);
  EXPECT_TRUE(first.IsCompleted()) << "a headless frame waits for its workers: the next frame has it";
  EXPECT_TRUE(second.IsCompleted()) << "the second request shares the first decode";
  EXPECT_FALSE(gone->Pixels()->DecodingAhead());
  EXPECT_TRUE(gone->Pixels()->Resident());
  EXPECT_EQ(BytesOf(*gone->Pixels()), original);
  EXPECT_EQ(MainThreadDecodes(), before) << "nothing was decoded on the main thread";

  // Decoded ahead but shown by nothing, it leaves again by the usual rule.
  TrimAllUnused();
  EXPECT_FALSE(gone->Pixels()->Resident());

  // Pixels brought back on the main thread while a worker decodes them stay as they are.
  Task<void> late = SpritePixels::DecodeAhead({gone->Pixels()});
  const SDL_Surface* mainThreadCopy = gone->Pixels()->Surface();
  EXPECT_EQ(MainThreadDecodes(), before + 1);
  h.Step(1);
  EXPECT_TRUE(late.IsCompleted());
  EXPECT_EQ(gone->Pixels()->Surface(), mainThreadCopy) << "the worker's copy is dropped";
  EXPECT_EQ(BytesOf(*gone->Pixels()), original);
  kept->Pixels()->RemoveUser();
}

// A decode ahead that its app's end cuts short leaves the picture as it was: it is asked for again
// later, and done.
TEST(PictureMemory, ADecodeAheadCutShortByTheAppsEndCanBeAskedForAgain) {
  auto png = PatternPng(16, 16, "cut.png");
  ASSERT_NE(png, nullptr);
  TrimAllUnused();
  ASSERT_FALSE(png->Pixels()->Resident());
  {
    Harness first;
    Task<void> cut = SpritePixels::DecodeAhead({png->Pixels()});
    EXPECT_TRUE(png->Pixels()->DecodingAhead());
  }
  EXPECT_FALSE(png->Pixels()->DecodingAhead());
  EXPECT_FALSE(png->Pixels()->Resident());
  Harness second;
  Task<void> again = SpritePixels::DecodeAhead({png->Pixels()});
  second.Step(1);
  EXPECT_TRUE(again.IsCompleted());
  EXPECT_TRUE(png->Pixels()->Resident());
}
