// What the canvases draw: canvas order, images (filled, masked, rotated), Chinese text with colour
// runs, and the text texture cache. Pixels are checked at chosen points, not against a whole image.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>
#include <string>

#include "engine/render/FontLibrary.h"
#include "engine/render/Screen.h"
#include "engine/render/Sprite.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Text.h"
#include "support/Harness.h"
#include "tests/engine/ui/UiTestScene.h"

using namespace Engine;
using namespace UiTest;
using TestSupport::Harness;

namespace {

const Color kRed = Color::RGBA8(255, 0, 0);
const Color kBlue = Color::RGBA8(0, 0, 255);
const Color kGreen = Color::RGBA8(0, 255, 0);

bool Near(Color a, Color b, float tol = 0.03f) {
  return std::fabs(a.r - b.r) <= tol && std::fabs(a.g - b.g) <= tol && std::fabs(a.b - b.b) <= tol;
}

TEST(CanvasOrder, HigherSortingOrderDrawsAndTakesHitsOnTop) {
  struct Case {
    const char* name;
    int redOrder, blueOrder;
    bool redEnabledLater;
    Color top;
  };
  const Case cases[] = {
      {"blue sorts higher", 1, 2, false, kBlue},
      {"red sorts higher although made first", 5, 2, false, kRed},
      {"equal orders: the canvas enabled later is on top", 3, 3, true, kRed},
      {"negative orders", -1, -2, false, kRed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h;
    auto red = MakeCanvas("RedCanvas", c.redOrder);
    Node* r = MakeBox(red.get(), "Red", {540, 1170}, {400, 400}, kRed);
    auto blue = MakeCanvas("BlueCanvas", c.blueOrder);
    Node* b = MakeBox(blue.get(), "Blue", {540, 1170}, {400, 400}, kBlue);
    if (c.redEnabledLater) {
      red->SetActive(false);
      red->SetActive(true);
    }
    EXPECT_TRUE(Near(h.PixelAt({540, 1170}), c.top));
    EXPECT_EQ(h.HitAt({540, 1170}), c.top == kRed ? r : b);
  }
}

TEST(CanvasOrder, AnOverridingNestedCanvasIsALayerOfItsOwn) {
  Harness h;
  auto low = MakeCanvas("Low", 1);
  auto nested = Node::Create("Nested", low.get());
  nested->StretchToParent();
  auto* nc = nested->AddComponent<Canvas>();
  MakeBox(nested.get(), "Red", {540, 1170}, {400, 400}, kRed);
  auto high = MakeCanvas("High", 2);
  MakeBox(high.get(), "Blue", {540, 1170}, {400, 400}, kBlue);
  EXPECT_TRUE(Near(h.PixelAt({540, 1170}), kBlue)) << "without override the nested canvas draws with its parent";
  nc->SetOverrideSorting(true);
  nc->SetSortingOrder(3);
  h.Draw();
  EXPECT_TRUE(Near(h.PixelAt({540, 1170}), kRed));
}

TEST(Render, RootCanvasCoversTheDesignSpaceAndImagesLandWhereTheyShould) {
  Harness h;
  auto canvas = MakeCanvas("Canvas");
  canvas->SetPosition({123, 456, 0});
  canvas->SetLocalScale({2, 2, 1});
  h.Step();
  EXPECT_EQ(canvas->Position(), (Vec3{540, 1170, 0})) << "a root canvas puts itself back over the screen";
  EXPECT_EQ(canvas->RectSize(), (Vec2{1080, 2340}));
  EXPECT_EQ(canvas->LossyScale(), (Vec3{1, 1, 1}));
  // A box anchored to the top-right corner.
  auto corner = Node::Create("Corner", canvas.get());
  RectLayout::Place(*corner, {1, 1}, {0, 0}, {100, 100});
  corner->AddComponent<Image>()->SetColor(kGreen);
  // A half-filled bar from the left, and one from the right.
  Node* bar = MakeBox(canvas.get(), "Bar", {540, 1800}, {800, 50}, kRed);
  auto* img = bar->GetComponent<Image>();
  img->SetType(Image::Type::Filled);
  img->SetFillAmount(0.5f);
  Node* bar2 = MakeBox(canvas.get(), "Bar2", {540, 1700}, {800, 50}, kBlue);
  auto* img2 = bar2->GetComponent<Image>();
  img2->SetType(Image::Type::Filled);
  img2->SetFillOrigin(1);
  img2->SetFillAmount(0.25f);
  // A masked box: only the part inside the mask shows.
  auto mask = Node::Create("Mask", canvas.get());
  RectLayout::Place(*mask, {0, 0}, {100, 100}, {200, 200});
  mask->AddComponent<RectMask>();
  MakeBox(mask.get(), "Big", {200, 200}, {600, 600}, kBlue);
  // A rotated sprite: 200 x 20 turned upright.
  Node* needle = MakeBox(canvas.get(), "Needle", {900, 300}, {200, 20});
  needle->GetComponent<Image>()->SetSprite(Sprite::Solid(4, 4, kRed));
  needle->SetLocalRotation(90);
  h.Draw();

  auto f = h.Capture();
  EXPECT_TRUE(Near(f->PixelAt({1080 - 50, 2340 - 50}), kGreen));
  EXPECT_TRUE(Near(f->PixelAt({1080 - 150, 2340 - 50}), Color::Black()));
  EXPECT_TRUE(Near(f->PixelAt({200, 1800}), kRed));
  EXPECT_TRUE(Near(f->PixelAt({800, 1800}), Color::Black())) << "the unfilled half";
  EXPECT_TRUE(Near(f->PixelAt({900, 1700}), kBlue));
  EXPECT_TRUE(Near(f->PixelAt({600, 1700}), Color::Black()));
  EXPECT_TRUE(Near(f->PixelAt({200, 200}), kBlue));
  EXPECT_TRUE(Near(f->PixelAt({350, 350}), Color::Black())) << "clipped by the mask";
  EXPECT_TRUE(Near(f->PixelAt({900, 380}), kRed));
  EXPECT_TRUE(Near(f->PixelAt({960, 300}), Color::Black())) << "the needle is upright";
}

TEST(Render, ChineseLabelShowsItsColourRuns) {
  FontLibrary probe;
  if (!probe.Available()) GTEST_SKIP() << "no Chinese font installed";
  Harness h;
  auto canvas = MakeCanvas("Canvas");
  auto label = Node::Create("Label", canvas.get());
  RectLayout::Place(*label, {0, 0}, {100, 1000}, {880, 100});
  auto* text = label->AddComponent<Text>();
  text->SetFontSize(80);
  text->SetAlignment(TextAnchor::MiddleLeft);
  text->SetText("<color=#ffd700>金币</color>不足");
  h.Draw();
  ASSERT_NE(text->Rendered(), nullptr);
  // Four glyphs of 80 units: the first two gold, the last two white.
  const Color gold = Color::RGBA8(255, 215, 0);
  Rect firstTwo{100, 1000, 160, 100}, lastTwo{260, 1000, 160, 100};
  auto frame = h.Capture();
  EXPECT_GT(frame->CountNear(firstTwo, gold, 0.08f), 80);
  EXPECT_EQ(frame->CountNear(firstTwo, Color::White(), 0.08f), 0);
  EXPECT_GT(frame->CountNear(lastTwo, Color::White(), 0.08f), 80);
  EXPECT_EQ(frame->CountNear(lastTwo, gold, 0.08f), 0);
  EXPECT_EQ(frame->CountNear(Rect{460, 1000, 300, 100}, Color::White(), 0.2f), 0) << "nothing beyond the text";
}

TEST(TextCache, ALabelIsRenderedOnceAndFadesWithoutRenderingAgain) {
  FontLibrary probe;
  if (!probe.Available()) GTEST_SKIP() << "no Chinese font installed";
  Harness h;
  auto canvas = MakeCanvas("Canvas");
  auto make = [&](const char* name, float y) {
    auto n = Node::Create(name, canvas.get());
    RectLayout::Place(*n, {0, 0}, {100, y}, {800, 100});
    auto* t = n->AddComponent<Text>();
    t->SetText("金币不足，无法开始战斗");
    return t;
  };
  Text* a = make("A", 1000);
  Text* b = make("B", 1200);  // the same look: shares the texture
  TextCache& cache = h.Ui().Texts();
  h.Draw();
  h.Draw();
  EXPECT_EQ(cache.RenderCount(), 1u);
  EXPECT_EQ(a->Rendered(), b->Rendered());

  a->SetAlpha(0.3f);
  h.Draw();
  EXPECT_EQ(cache.RenderCount(), 1u) << "alpha is applied when drawing";

  a->SetText("设置已保存");
  h.Draw();
  h.Draw();
  EXPECT_EQ(cache.RenderCount(), 2u);
  b->SetColor(Color::RGBA8(255, 0, 0));
  h.Draw();
  EXPECT_EQ(cache.RenderCount(), 3u);
  b->GetNode()->SetSizeDelta({300, 100});  // a new wrap width
  h.Draw();
  EXPECT_EQ(cache.RenderCount(), 4u);
  EXPECT_GE(b->Rendered()->LineCount(), 2);
}

// A label whose text changes takes over the texture of a label of its size that nothing shows any
// more, updated in place; one still shown keeps its own. The frames are the bytes of the same labels
// rendered into a fresh cache, with the painter's fast paths and without.
TEST(TextCache, ANewLabelTakesTheTextureOfOneNothingShows) {
  FontLibrary probe;
  if (!probe.Available()) GTEST_SKIP() << "no Chinese font installed";
  auto frame = [](Harness& h, bool fastPaths) {
    h.Ui().GetPainter().SetFastPaths(fastPaths);
    h.Draw();
    std::vector<uint8_t> bytes;
    SDL_Surface* s = h.Runner().Device().ReadPixels();
    if (!s) return bytes;
    const auto* p = static_cast<const uint8_t*>(s->pixels);
    bytes.assign(p, p + static_cast<size_t>(s->pitch) * s->h);
    SDL_FreeSurface(s);
    return bytes;
  };
  struct Scene {
    std::shared_ptr<Node> canvas;
    Text* changing = nullptr;
    Text* kept = nullptr;
  };
  auto scene = [](const char* changing, const char* kept) {
    Scene s;
    s.canvas = MakeCanvas("Canvas");
    MakeBox(s.canvas.get(), "Back", {540, 1170}, {1080, 2340}, Color::RGBA8(30, 40, 50));
    auto label = [&](const char* name, float y, const char* text) {
      auto n = Node::Create(name, s.canvas.get());
      RectLayout::Place(*n, {0, 0}, {100, y}, {800, 100});
      auto* t = n->AddComponent<Text>();
      t->SetText(text);
      t->SetFontSize(60);
      t->SetOutlineWidth(3);
      return t;
    };
    s.changing = label("Changing", 1000, changing);
    s.kept = label("Kept", 1300, kept);
    return s;
  };
  std::vector<uint8_t> fast, direct;
  {
    Harness h;
    TextCache& cache = h.Ui().Texts();
    Scene s = scene("第一关", "第九关");
    for (int i = 0; i < 6; ++i) frame(h, true);  // the painter's cached layer holds the labels
    const TextImage* first = s.changing->Rendered().get();
    const uint64_t firstId = first->Id();
    s.changing->SetText("第二关");  // while it renders, the label still shows its own texture
    frame(h, true);
    EXPECT_EQ(cache.ReusedTextures(), 0u);
    s.changing->SetText("第三关");  // "第一关" is shown by nothing: its texture is taken
    frame(h, true);
    EXPECT_EQ(cache.ReusedTextures(), 1u);
    EXPECT_EQ(cache.RenderCount(), 4u);
    EXPECT_EQ(s.changing->Rendered().get(), first);
    EXPECT_NE(s.changing->Rendered()->Id(), firstId) << "a label shown anew has a new id";
    fast = frame(h, true);
    direct = frame(h, false);
  }
  Harness h;
  Scene s = scene("第三关", "第九关");
  const std::vector<uint8_t> fresh = frame(h, false);
  EXPECT_EQ(h.Ui().Texts().ReusedTextures(), 0u);
  ASSERT_FALSE(fresh.empty());
  EXPECT_TRUE(fast == fresh);
  EXPECT_TRUE(direct == fresh);
}

// Text from outside (files, the stand-ins, the network) may hold anything: a label lays it out as it
// will draw it, with what cannot be shown as U+FFFD.
TEST(TextCache, WhatALabelMeasuresItDraws) {
  FontLibrary probe;
  if (!probe.Available()) GTEST_SKIP() << "no Chinese font installed";
  Harness h;
  TextCache& cache = h.Ui().Texts();
  auto pixels = [&](std::string_view text, const TextStyle& style) {
    std::vector<uint32_t> out;
    SDL_Surface* s = cache.RenderSurface(text, style);
    if (!s) return out;
    out.push_back(static_cast<uint32_t>(s->w));
    out.push_back(static_cast<uint32_t>(s->h));
    for (int y = 0; y < s->h; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
      out.insert(out.end(), row, row + s->w);
    }
    SDL_FreeSurface(s);
    return out;
  };
  TextStyle wrapped;
  wrapped.pixelSize = 40;
  wrapped.wrapWidth = 100;
  using namespace std::string_literals;
  const std::string fffd = "\uFFFD";
  struct Case {
    std::string text;
    std::string shown;
  } cases[] = {
      {"对手\uFFFF甲", "对手" + fffd + "甲"},  // a noncharacter in a wrapping label
      {"ab\0cdef"s, "ab" + fffd + "cdef"},     // a NUL does not end the piece the font draws
      {"名\x1b[1m字\x7f", "名" + fffd + "[1m字" + fffd},
      {"\xed\xa0\x80金币", fffd + fffd + fffd + "金币"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    for (TextStyle style : {TextStyle{}, wrapped}) {
      std::vector<uint32_t> got = pixels(c.text, style), want = pixels(c.shown, style);
      ASSERT_FALSE(want.empty());
      EXPECT_TRUE(got == want);
      EXPECT_EQ(cache.Measure(c.text, style), cache.Measure(c.shown, style));
    }
  }
}

// A label whose box is as wide as the label measures is drawn whole inside that box at every window
// scale: the font's hinted glyphs at a small pixel size are not a scaled copy of the large ones (at
// 17 px a last digit reaches a pixel past the sum of the advances), so the label is measured at the
// scale it is drawn at and its image is as wide as the font draws it.
TEST(Render, ALabelMeasuredToFitItsBoxIsDrawnWholeInsideItAtEveryWindowScale) {
  FontLibrary probe;
  if (!probe.Available()) GTEST_SKIP() << "no Chinese font installed";
  struct Case {
    const char* text;
    int size;
  } cases[] = {{"玩家7378", 40}, {"玩家1387", 40}, {"ThrowingKnife 12345", 36}, {"攻击+12，金币7", 34}};
  for (int width : {450, 531, 540, 720, 1080}) {
    TestSupport::HarnessOptions options;
    options.width = width;
    options.height = width * Screen::DesignHeight / Screen::DesignWidth;
    Harness h(options);
    const float k = Screen::PixelsPerUnit();
    ASSERT_GT(k, 0);
    auto canvas = MakeCanvas("Canvas");
    MakeBox(canvas.get(), "Black", {540, 1170}, {1080, 2340}, Color::Black());
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(width) + " px wide: " + c.text);
      auto box = Node::Create("Box", canvas.get());
      auto* label = box->AddComponent<Text>();
      label->SetText(c.text);
      label->SetFontSize(c.size);
      label->SetWrap(false);
      label->SetAlignment(TextAnchor::MiddleLeft);
      RectLayout::Place(*box, {0, 0}, {0, 1000}, {10, 100});
      const float fit = label->PreferredSize().x;
      RectLayout::Place(*box, {0, 0}, {0, 1000}, {fit, 100});
      h.Draw();
      ASSERT_NE(label->Rendered(), nullptr);

      // The image holds every pixel the font draws for the text.
      const TextStyle style = label->StyleFor(k);
      auto ink = [](SDL_Surface* s) {
        long sum = 0;
        for (int y = 0; y < s->h; ++y)
          for (int x = 0; x < s->w; ++x)
            sum += reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch)[x] >> 24;
        return sum;
      };
      SDL_Surface* ours = h.Ui().Texts().RenderSurface(c.text, style);
      SDL_Surface* font = TTF_RenderUTF8_Blended(h.Ui().Fonts().Get(style.pixelSize), c.text, {255, 255, 255, 255});
      SDL_Surface* theirs = font ? SDL_ConvertSurfaceFormat(font, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
      ASSERT_TRUE(ours && theirs);
      EXPECT_EQ(ink(ours), ink(theirs)) << "image " << ours->w << " px, the font draws " << theirs->w << " px";
      SDL_FreeSurface(ours);
      SDL_FreeSurface(theirs);
      SDL_FreeSurface(font);

      // On screen: lit pixels inside the box, none in the columns right of it.
      auto frame = h.Capture();
      const int right = static_cast<int>(std::ceil(fit * k - 0.01f));
      int inside = 0, outside = 0;
      for (float y = 1000; y < 1100; y += 0.5f / k) {
        for (int col = 0; col < right + 8; ++col) {
          Color px = frame->PixelAt({(static_cast<float>(col) + 0.5f) / k, y});
          if (px.r > 0.1f) ++(col < right ? inside : outside);
        }
      }
      EXPECT_GT(inside, 0);
      EXPECT_EQ(outside, 0) << "the box ends at pixel column " << right;
      box->Destroy();
      h.Step();
    }
  }
}

// An output so thin that the letterboxed view rounds to no pixels shows nothing: no label is laid
// out or rendered for it.
TEST(Render, AViewWithNoPixelsDrawsNothing) {
  FontLibrary probe;
  if (!probe.Available()) GTEST_SKIP() << "no Chinese font installed";
  const PixelSize outputs[] = {{1, 1}, {1080, 1}, {3000, 1}};
  for (PixelSize output : outputs) {
    SCOPED_TRACE(std::to_string(output.w) + "x" + std::to_string(output.h));
    TestSupport::HarnessOptions o;
    o.width = output.w;
    o.height = output.h;
    Harness h(o);
    auto canvas = MakeCanvas("Canvas");
    MakeBox(canvas.get(), "Box", {540, 1170}, {400, 400}, kRed);
    auto label = Node::Create("Label", canvas.get());
    RectLayout::Place(*label, {0, 0}, {100, 1000}, {880, 100});
    auto* text = label->AddComponent<Text>();
    text->SetText("金币不足，无法开始战斗");
    h.Draw();
    EXPECT_EQ(Screen::View().w * Screen::View().h, 0);
    EXPECT_EQ(Screen::PixelsPerUnit(), 0);
    EXPECT_EQ(text->Rendered(), nullptr);
    EXPECT_EQ(h.Ui().Texts().RenderCount(), 0u);
    EXPECT_EQ(h.Ui().GetPainter().DrawCalls(), 0);
  }
  // A small view still draws.
  TestSupport::HarnessOptions o;
  o.width = 54;
  o.height = 117;
  Harness h(o);
  auto canvas = MakeCanvas("Canvas");
  auto label = Node::Create("Label", canvas.get());
  RectLayout::Place(*label, {0, 0}, {100, 1000}, {880, 100});
  auto* text = label->AddComponent<Text>();
  text->SetText("金币不足");
  h.Draw();
  EXPECT_FLOAT_EQ(Screen::PixelsPerUnit(), 0.05f);
  EXPECT_NE(text->Rendered(), nullptr);
  EXPECT_GT(h.Ui().GetPainter().DrawCalls(), 0);
}

TEST(Render, WrappedLabelGrowsDownwardAndKeepsPunctuationOffLineStarts) {
  FontLibrary probe;
  if (!probe.Available()) GTEST_SKIP() << "no Chinese font installed";
  Harness h;
  auto canvas = MakeCanvas("Canvas");
  auto n = Node::Create("Label", canvas.get());
  // Room for five 60-unit glyphs a line.
  RectLayout::Place(*n, {0, 0}, {100, 1000}, {5 * 60 + 10, 400});
  auto* t = n->AddComponent<Text>();
  t->SetFontSize(60);
  t->SetText("一二三四五，六七");
  h.Draw();
  ASSERT_NE(t->Rendered(), nullptr);
  EXPECT_EQ(t->Rendered()->LineCount(), 2);
  // "，" may not start line 2, so "五" moves down with it: line 1 has four glyphs.
  Vec2 size = t->PreferredSize();
  EXPECT_NEAR(size.x, 4 * 60, 6);

  // A label placed by its pivot alone, with no width, keeps to one line.
  auto bare = Node::Create("Bare", canvas.get());
  auto* bt = bare->AddComponent<Text>();
  bt->SetText("一二三四五，六七");
  h.Draw();
  ASSERT_NE(bt->Rendered(), nullptr);
  EXPECT_EQ(bt->Rendered()->LineCount(), 1);
}

}  // namespace
