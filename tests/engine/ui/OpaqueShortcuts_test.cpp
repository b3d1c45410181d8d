// The opaque shortcuts of drawing: an opaque fill, and an opaque picture drawn untinted at full alpha,
// are written without blending, and what such a draw covers over the whole view is neither drawn nor
// cleared. Each scene is drawn with the shortcuts and without them, and the two frames must be the
// same bytes, bars and alpha included.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <functional>

#include "engine/render/FontLibrary.h"
#include "engine/render/Painter.h"
#include "engine/render/Sprite.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Text.h"
#include "support/Harness.h"
#include "tests/engine/ui/UiTestScene.h"

using namespace Engine;
using namespace UiTest;
using TestSupport::Harness;
using TestSupport::HarnessOptions;

namespace {

// An opaque picture whose every pixel differs from its neighbours, so that scaling shows.
std::shared_ptr<Sprite> OpaquePattern(int w, int h) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
      p[0] = static_cast<uint8_t>(x * 7 + y * 3);
      p[1] = static_cast<uint8_t>(x * 13 ^ y * 5);
      p[2] = static_cast<uint8_t>(255 - y * 11);
      p[3] = 255;
    }
  }
  return Sprite::FromPixels(w, h, px, "pattern");
}

// A disc with soft edges: blends.
std::shared_ptr<Sprite> SoftDisc(int size) {
  std::vector<uint8_t> px(static_cast<size_t>(size) * size * 4);
  float r = size / 2.0f;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      float d = std::hypot(x + 0.5f - r, y + 0.5f - r) / r;
      uint8_t* p = &px[(static_cast<size_t>(y) * size + x) * 4];
      p[0] = 250;
      p[1] = 200;
      p[2] = 40;
      p[3] = static_cast<uint8_t>(std::clamp((1.0f - d) * 3.0f, 0.0f, 1.0f) * 255);
    }
  }
  return Sprite::FromPixels(size, size, px, "disc");
}

// A full-screen image under `canvas`: a fill of `color`, or a picture when `sprite` is set.
Image* FullScreen(Node* canvas, const char* name, Color color, std::shared_ptr<Sprite> sprite = nullptr) {
  auto n = Node::Create(name, canvas);
  n->StretchToParent();
  auto* img = n->AddComponent<Image>();
  img->SetColor(color);
  img->SetSprite(std::move(sprite));
  return img;
}

// The sign-in panel's layers: backdrop fill, full-screen picture, a translucent banner, a label.
void SignInLike(Node* canvas) {
  FullScreen(canvas, "Backdrop", Color::RGBA8(27, 21, 48));
  FullScreen(canvas, "Background", Color::White(), OpaquePattern(270, 585));
  Node* banner = MakeBox(canvas, "Banner", {540, 1900}, {900, 320});
  banner->GetComponent<Image>()->SetSprite(SoftDisc(128));
  Node* button = MakeBox(canvas, "Button", {540, 470}, {640, 200});
  button->GetComponent<Image>()->SetSprite(OpaquePattern(64, 20));
  FontLibrary probe;
  if (probe.Available()) {
    auto label = Node::Create("Label", button);
    label->StretchToParent();
    auto* t = label->AddComponent<Text>();
    t->SetText("开始游戏");
    t->SetFontSize(84);
    t->SetAlignment(TextAnchor::MiddleCenter);
    t->SetOutlineWidth(5);
  }
}

struct Frame {
  std::vector<uint8_t> bytes;
  int drawCalls = 0;
  int plainCopies = 0;  // texture copies without blending
};

Frame DrawAndRead(Harness& h, bool shortcuts) {
  Painter& painter = h.Ui().GetPainter();
  painter.SetFastPaths(shortcuts);
  std::vector<PainterRecord> records;
  painter.SetRecorder(&records);
  h.Draw();
  painter.SetRecorder(nullptr);
  Frame f;
  f.drawCalls = painter.DrawCalls();
  for (const auto& r : records) f.plainCopies += !r.blended;
  SDL_Surface* s = h.Runner().Device().ReadPixels();
  if (!s) return f;
  const auto* p = static_cast<const uint8_t*>(s->pixels);
  f.bytes.assign(p, p + static_cast<size_t>(s->pitch) * s->h);
  SDL_FreeSurface(s);
  return f;
}

// The first differing pixel, for the failure message.
std::string FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int width) {
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    if (a[i] == b[i]) continue;
    size_t px = i / 4;
    return "first difference at pixel (" + std::to_string(px % width) + ", " + std::to_string(px / width) + ")";
  }
  return "sizes differ";
}

TEST(OpaqueShortcuts, GiveTheSameBytesAsBlendingEverything) {
  struct Case {
    const char* name;
    int width, height;
    std::function<void(Node* canvas)> build;
    int skipped;      // draws the shortcuts leave out (under a full-screen cover)
    int plainCopies;  // picture copies without blending
  };
  const Case cases[] = {
      {"sign-in layers", 1080, 2340, SignInLike, 1, 2},
      {"sign-in layers in a smaller output (pictures scaled down)", 540, 1170, SignInLike, 1, 2},
      {"letterboxed: bars stay black", 1180, 2340, SignInLike, 1, 2},
      {"letterboxed with a view of part pixels: nothing covers the edge pixels", 1200, 2000, SignInLike, 0, 2},
      {"an opaque picture scaled up, partly off-screen and under a mask", 1080, 2340,
       [](Node* canvas) {
         FullScreen(canvas, "Backdrop", Color::RGBA8(90, 10, 10));
         auto mask = Node::Create("Mask", canvas);
         RectLayout::Place(*mask, {0, 0}, {100, 300}, {700, 900});
         mask->AddComponent<RectMask>();
         Node* big = MakeBox(mask.get(), "Big", {137.3f, 211.7f}, {913.7f, 1333.1f});
         big->GetComponent<Image>()->SetSprite(OpaquePattern(97, 61));
         Node* edge = MakeBox(canvas, "Edge", {1050.5f, 2300.25f}, {333.3f, 222.2f});
         edge->GetComponent<Image>()->SetSprite(OpaquePattern(40, 30));
       },
       0, 2},
      {"tinted, faded, mirrored and rotated opaque pictures blend", 1080, 2340,
       [](Node* canvas) {
         FullScreen(canvas, "Backdrop", Color::RGBA8(20, 120, 40));
         Node* tinted = MakeBox(canvas, "Tinted", {300, 600}, {400, 400});
         tinted->GetComponent<Image>()->SetSprite(OpaquePattern(50, 50));
         tinted->GetComponent<Image>()->SetColor(Color::RGBA8(255, 128, 128));
         Node* faded = MakeBox(canvas, "Faded", {700, 600}, {400, 400});
         faded->GetComponent<Image>()->SetSprite(OpaquePattern(50, 50));
         faded->GetComponent<Image>()->SetColor(Color(1, 1, 1, 0.6f));
         Node* mirrored = MakeBox(canvas, "Mirrored", {300, 1200}, {400, 400});
         mirrored->GetComponent<Image>()->SetSprite(OpaquePattern(50, 50));
         mirrored->SetLocalScale({-1, 1, 1});
         Node* turned = MakeBox(canvas, "Turned", {700, 1200}, {400, 300});
         turned->GetComponent<Image>()->SetSprite(OpaquePattern(50, 50));
         turned->SetLocalRotation(30);
         Node* fill = MakeBox(canvas, "HalfFill", {540, 1800}, {800, 200}, Color(0.2f, 0.3f, 0.9f, 0.5f));
         (void)fill;
       },
       0, 0},
      {"a full-screen layer under a half-transparent group covers nothing", 1080, 2340,
       [](Node* canvas) {
         canvas->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
         FullScreen(canvas, "Backdrop", Color::RGBA8(200, 200, 200));
         MakeBox(canvas, "Box", {540, 1170}, {300, 300}, Color::RGBA8(0, 0, 255));
       },
       0, 0},
      {"a picture that does not reach the edges covers nothing", 1080, 2340,
       [](Node* canvas) {
         MakeBox(canvas, "Almost", {540, 1170}, {1079, 2340})->GetComponent<Image>()->SetSprite(OpaquePattern(10, 10));
       },
       0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HarnessOptions o;
    o.width = c.width;
    o.height = c.height;
    Harness h(o);
    auto canvas = MakeCanvas("Canvas");
    c.build(canvas.get());
    // With the shortcuts first, on the fresh (all-zero) surface: a skipped clear must not show.
    Frame fast = DrawAndRead(h, true);
    Frame full = DrawAndRead(h, false);
    ASSERT_FALSE(full.bytes.empty());
    EXPECT_TRUE(fast.bytes == full.bytes) << FirstDifference(fast.bytes, full.bytes, c.width);
    EXPECT_EQ(full.plainCopies, 0);
    EXPECT_EQ(fast.plainCopies, c.plainCopies);
    EXPECT_EQ(full.drawCalls - fast.drawCalls, c.skipped);
    // And again with the shortcuts, over the frame just drawn.
    Frame again = DrawAndRead(h, true);
    EXPECT_TRUE(again.bytes == full.bytes) << FirstDifference(again.bytes, full.bytes, c.width);
  }
}

TEST(OpaqueShortcuts, WhenTheCoverGoesTheViewIsClearedAgain) {
  Harness h;
  auto canvas = MakeCanvas("Canvas");
  Image* cover = FullScreen(canvas.get(), "Cover", Color::RGBA8(250, 250, 250));
  MakeBox(canvas.get(), "Box", {540, 1170}, {300, 300}, Color::RGBA8(0, 0, 255));
  Frame covered = DrawAndRead(h, true);
  cover->GetNode()->SetActive(false);
  Frame fast = DrawAndRead(h, true);
  Frame full = DrawAndRead(h, false);
  EXPECT_TRUE(fast.bytes == full.bytes) << FirstDifference(fast.bytes, full.bytes, 1080);
  EXPECT_TRUE(fast.bytes != covered.bytes);
}

TEST(OpaqueShortcuts, PicturesKnowWhetherTheyAreOpaque) {
  EXPECT_TRUE(OpaquePattern(8, 8)->Pixels()->Opaque());
  EXPECT_FALSE(SoftDisc(8)->Pixels()->Opaque());
  EXPECT_TRUE(Sprite::Solid(4, 4, Color::RGBA8(1, 2, 3))->Pixels()->Opaque());
  EXPECT_FALSE(Sprite::Solid(4, 4, Color(1, 1, 1, 0.99f))->Pixels()->Opaque());
}

}  // namespace
