// The painter's fast paths: an opaque fill, and an opaque picture drawn untinted at full alpha, are
// written without blending, and what such a draw covers over the whole view is neither drawn nor
// cleared; pictures drawn at another size come from copies kept at that size, rotated pictures are
// turned by the painter, translucent fills blended by it, and steady frames start from the cached
// layer or draw only where they changed. Each scene is drawn with the fast paths (once on a fresh
// output, then frame after frame, so that the layer is made and used) and by the direct path, and
// the frames must be the same bytes, bars and alpha included (the painter's rotation included: it
// samples as SDL samples, with SDL's arithmetic). A scene changed under the cached layer in every
// way a draw can change draws the same bytes as the direct path too.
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
#include "tests/engine/render/TestPictures.h"
#include "tests/engine/ui/UiTestScene.h"

using namespace Engine;
using namespace UiTest;
using TestSupport::Harness;
using TestSupport::HarnessOptions;

namespace {

using TestPictures::FigurePart;
using TestPictures::OpaquePattern;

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

// Rotated parts as a figure has them: scaled, tinted, faded, mirrored, partly off-screen, clipped.
void TurnedParts(Node* canvas) {
  FullScreen(canvas, "Backdrop", Color::White(), OpaquePattern(270, 585));
  struct Part {
    Vec2 centre, size;
    float angle;
    Vec3 scale;
    Color color;
  };
  const Part parts[] = {
      {{300, 500}, {80, 140}, 11.22f, {1, 1, 1}, Color::White()},
      {{700, 500}, {96, 168}, -13.01f, {1, 1, 1}, Color::White()},
      {{300, 900}, {216, 192}, 1.88f, {1, 1, 1}, Color(1, 1, 1, 0.6f)},
      {{700, 900}, {130, 170}, 37.5f, {1.2f, 1.2f, 1}, Color::RGBA8(255, 160, 90)},
      {{300, 1400}, {120, 90}, 200.4f, {-1, 1, 1}, Color::White()},
      {{700, 1400}, {120, 90}, -71.3f, {1, -1, 1}, Color::White()},
      {{1060, 2300}, {200, 160}, 23.0f, {1, 1, 1}, Color::White()},
      {{20, 30}, {200, 160}, -33.0f, {1, 1, 1}, Color::White()},
  };
  int i = 0;
  for (const Part& p : parts) {
    Node* n = MakeBox(canvas, "Part" + std::to_string(i++), p.centre, p.size, p.color);
    n->GetComponent<Image>()->SetSprite(FigurePart(80 + i * 3, 140 - i * 5));
    n->SetLocalRotation(p.angle);
    n->SetLocalScale(p.scale);
  }
  auto mask = Node::Create("Mask", canvas);
  RectLayout::Place(*mask, {0, 0}, {380, 1700}, {300, 260});
  mask->AddComponent<RectMask>();
  Node* clipped = MakeBox(mask.get(), "Clipped", {400, 1720}, {150, 260});
  clipped->GetComponent<Image>()->SetSprite(FigurePart(90, 120));
  clipped->SetLocalRotation(17.0f);
}

// Pictures drawn at other sizes than their own: blended, opaque, tinted, crossing a clip, off the edge.
void ScaledPictures(Node* canvas) {
  FullScreen(canvas, "Backdrop", Color::RGBA8(30, 60, 90));
  int i = 0;
  for (Vec2 size : {Vec2{150, 150}, Vec2{140.4f, 59.8f}, Vec2{263.51f, 59.89f}, Vec2{36, 36}, Vec2{700, 190}}) {
    Node* n = MakeBox(canvas, "Scaled" + std::to_string(i), {200.0f + 150 * i, 300.0f + 250 * i}, size);
    n->GetComponent<Image>()->SetSprite(i % 2 ? SoftDisc(160) : FigurePart(160, 64));
    if (i == 3) n->GetComponent<Image>()->SetColor(Color(0.5f, 1, 1, 0.7f));
    ++i;
  }
  Node* opaque = MakeBox(canvas, "OpaqueScaled", {540, 1700}, {500, 300});
  opaque->GetComponent<Image>()->SetSprite(OpaquePattern(97, 61));
  auto mask = Node::Create("Mask", canvas);
  RectLayout::Place(*mask, {0, 0}, {100, 1900}, {400, 200});
  mask->AddComponent<RectMask>();
  MakeBox(mask.get(), "Crossing", {250, 2000}, {333.3f, 300})->GetComponent<Image>()->SetSprite(SoftDisc(128));
  MakeBox(canvas, "OffTheEdge", {1040, 2320}, {170, 130})->GetComponent<Image>()->SetSprite(SoftDisc(96));
}

// Translucent fills over pictures: the whole screen, a part, under a clip, over the bars' edge.
void TranslucentFills(Node* canvas) {
  SignInLike(canvas);
  FullScreen(canvas, "Dim", Color(0, 0, 0, 0.6f));
  MakeBox(canvas, "Panel", {540, 1170}, {900, 1200}, Color::RGBA8(40, 30, 80, 200));
  auto mask = Node::Create("Mask", canvas);
  RectLayout::Place(*mask, {0, 0}, {300, 900}, {480, 300});
  mask->AddComponent<RectMask>();
  MakeBox(mask.get(), "ClippedFill", {540, 1000}, {700, 500}, Color(1, 0.8f, 0.2f, 0.35f));
  MakeBox(canvas, "EdgeFill", {1070.3f, 20.7f}, {60.2f, 80.9f}, Color(0.2f, 1, 0.4f, 0.5f));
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
      {"rotated figure parts", 1080, 2340, TurnedParts, 0, 1},
      {"rotated figure parts in a letterboxed output", 1180, 2300, TurnedParts, 0, 1},
      {"pictures drawn at other sizes", 1080, 2340, ScaledPictures, 0, 1},
      {"pictures drawn at other sizes in a smaller output", 540, 1170, ScaledPictures, 0, 1},
      {"translucent fills", 1080, 2340, TranslucentFills, 1, 2},
      {"translucent fills in a letterboxed output", 1200, 2000, TranslucentFills, 0, 2},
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
    // And again with the fast paths, frame after frame over the frame just drawn: the layer is made
    // and the frames start from it.
    const uint64_t layerFrames = h.Ui().GetPainter().LayerFrames();
    for (int frame = 0; frame < 8; ++frame) {
      Frame again = DrawAndRead(h, true);
      EXPECT_TRUE(again.bytes == full.bytes)
          << "frame " << frame << ": " << FirstDifference(again.bytes, full.bytes, c.width);
    }
    EXPECT_GT(h.Ui().GetPainter().LayerFrames(), layerFrames);
  }
}

// A scene whose layer holds, changed in every way a draw can change: each change is drawn twice
// with the fast paths (the first frame finds the layer stale) and must give the direct path's bytes.
TEST(OpaqueShortcuts, ChangesUnderTheCachedLayerDrawAsTheDirectPath) {
  Harness h;
  auto canvas = MakeCanvas("Canvas");
  FullScreen(canvas.get(), "Backdrop", Color::White(), OpaquePattern(270, 585));
  Node* group = MakeBox(canvas.get(), "Group", {540, 1500}, {800, 600}, Color(0.1f, 0.2f, 0.3f, 0.5f));
  Node* other = MakeBox(canvas.get(), "Other", {540, 700}, {800, 500}, Color(0.3f, 0.1f, 0.1f, 0.5f));
  Node* a = MakeBox(group, "A", {400, 1500}, {300, 300});
  a->GetComponent<Image>()->SetSprite(SoftDisc(128));
  Node* b = MakeBox(group, "B", {600, 1550}, {260, 200}, Color::RGBA8(90, 200, 120));
  Node* c = MakeBox(group, "C", {700, 1400}, {150, 150});
  c->GetComponent<Image>()->SetSprite(FigurePart(60, 70));
  c->SetLocalRotation(12.5f);
  // Something that moves every frame, so that frames draw in part.
  Node* mover = MakeBox(canvas.get(), "Mover", {200, 300}, {120, 120});
  mover->GetComponent<Image>()->SetSprite(FigurePart(50, 50));
  Text* label = nullptr;
  FontLibrary probe;
  if (probe.Available()) {
    auto n = Node::Create("Label", group);
    RectLayout::Place(*n, {0, 0}, {300, 1300}, {500, 100});
    label = n->AddComponent<Text>();
    label->SetText("第1关");
    label->SetFontSize(60);
  }
  Painter& painter = h.Ui().GetPainter();
  float turn = 0;
  auto step = [&] {
    turn += 7.3f;
    mover->SetLocalRotation(turn);
    return DrawAndRead(h, true);
  };
  struct Change {
    const char* name;
    std::function<void()> apply;
  };
  const Change changes[] = {
      {"moved",
       [&] {
         a->SetPosition({430, 1480, 0});
       }},
      {"hidden", [&] { b->SetActive(false); }},
      {"shown again", [&] { b->SetActive(true); }},
      {"recoloured", [&] { b->GetComponent<Image>()->SetColor(Color::RGBA8(200, 90, 40, 180)); }},
      {"re-ordered", [&] { a->SetAsLastSibling(); }},
      {"re-parented", [&] { c->SetParent(other, true); }},
      {"turned", [&] { c->SetLocalRotation(-20.0f); }},
      {"the label's text",
       [&] {
         if (label) label->SetText("第2关");
       }},
      {"the picture's sprite", [&] { a->GetComponent<Image>()->SetSprite(FigurePart(64, 64)); }},
      {"the group faded", [&] { group->AddComponent<CanvasGroup>()->SetAlpha(0.5f); }},
  };
  for (int i = 0; i < 8; ++i) step();
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    // The layer holds before the change.
    const uint64_t layerFrames = painter.LayerFrames();
    for (int i = 0; i < 10; ++i) step();
    EXPECT_GT(painter.LayerFrames(), layerFrames) << "the frames started from the cached layer";
    change.apply();
    turn += 7.3f;
    mover->SetLocalRotation(turn);
    Frame first = DrawAndRead(h, true);
    Frame second = DrawAndRead(h, true);
    Frame direct = DrawAndRead(h, false);
    EXPECT_TRUE(first.bytes == direct.bytes) << FirstDifference(first.bytes, direct.bytes, 1080);
    EXPECT_TRUE(second.bytes == direct.bytes) << FirstDifference(second.bytes, direct.bytes, 1080);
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
