// Render costs of a full 1080 x 2340 frame in the software renderer: 200 images and 60 cached text
// labels, drawn by the engine (layout, draw list, one pass in canvas order) against the very same
// texture copies issued straight to SDL. Goals: engine / raw SDL <= 1.3; update, layout and the
// draw list under 0.5 ms.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cmath>
#include <string>
#include <vector>

#include "Ratio.h"
#include "RawDraw.h"
#include "engine/app/HeadlessRunner.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/Text.h"

namespace {

using namespace Engine;

// A soft-edged disc, so blending does real work.
std::shared_ptr<Sprite> Disc(int size, Color c) {
  std::vector<uint8_t> px(static_cast<size_t>(size) * size * 4);
  float r = size / 2.0f;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      float d = std::hypot(x + 0.5f - r, y + 0.5f - r) / r;
      float a = std::clamp((1.0f - d) * 4.0f, 0.0f, 1.0f);
      uint8_t* p = &px[(static_cast<size_t>(y) * size + x) * 4];
      p[0] = static_cast<uint8_t>(c.r * 255);
      p[1] = static_cast<uint8_t>(c.g * 255);
      p[2] = static_cast<uint8_t>(c.b * 255);
      p[3] = static_cast<uint8_t>(a * 255);
    }
  }
  return Sprite::FromPixels(size, size, px);
}

struct BenchScene {
  HeadlessRunner runner;
  std::vector<PainterRecord> records;

  BenchScene() : runner(AppOptions{}) {
    Log::SetConsoleEnabled(false);
    auto canvas = Node::Create("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<GraphicRaycaster>();
    std::vector<std::shared_ptr<Sprite>> sprites;
    for (int i = 0; i < 8; ++i) {
      sprites.push_back(Disc(128, Color(0.3f + 0.08f * i, 0.9f - 0.1f * i, 0.5f, 1)));
    }
    for (int i = 0; i < 200; ++i) {
      auto n = Node::Create("Image" + std::to_string(i), canvas.get());
      float size = 100 + (i * 37) % 100;
      RectLayout::Place(*n, {0, 0}, {static_cast<float>((i * 97) % 980), static_cast<float>((i * 211) % 2240)},
                        {size, size});
      auto* img = n->AddComponent<Image>();
      img->SetSprite(sprites[i % sprites.size()]);
      if (i % 5 == 0) img->SetColor(Color(1, 1, 1, 0.7f));
    }
    const char* texts[] = {"金币不足，无法开始战斗",
                           "<color=#ffd700>+12</color>",
                           "设置已保存",
                           "<color=#C32736>受伤时</color>，玩家最大血量<color=green>+15</color>",
                           "第10关",
                           "1.2K / 3.5K"};
    for (int i = 0; i < 60; ++i) {
      auto n = Node::Create("Label" + std::to_string(i), canvas.get());
      RectLayout::Place(*n, {0, 0}, {static_cast<float>((i * 53) % 700), static_cast<float>(60 + i * 37)}, {380, 60});
      auto* t = n->AddComponent<Text>();
      t->SetFontSize(36);
      t->SetText(std::string(texts[i % 6]) + (i >= 6 ? std::to_string(i) : ""));
    }
    Ui().SetDrawEachFrame(false);
    Ui().Draw();  // renders and caches the labels
    Ui().GetPainter().SetRecorder(&records);
    Ui().Draw();
    Ui().GetPainter().SetRecorder(nullptr);
  }
  UiSystem& Ui() { return runner.Ui(); }

  // The recorded copies, straight to SDL, with the same clear and present.
  void RawFrame() { DrawStraightToSdl(runner.Device().Renderer(), records); }
};

BenchScene& Scene() {
  static BenchScene s;
  return s;
}

void BM_EngineFrame(benchmark::State& state) {
  BenchScene& s = Scene();
  for (auto _ : state) s.Ui().Draw();
  state.counters["draws"] = static_cast<double>(s.records.size());
  state.counters["text_renders"] = static_cast<double>(s.Ui().Texts().RenderCount());
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMillisecond);

void BM_RawSdlFrame(benchmark::State& state) {
  BenchScene& s = Scene();
  for (auto _ : state) s.RawFrame();
}
BENCHMARK(BM_RawSdlFrame)->Unit(benchmark::kMillisecond);

// Both, alternating, in one run: the ratio the goal is about.
void BM_EngineOverRawRatio(benchmark::State& state) {
  BenchScene& s = Scene();
  BenchRatio::Alternate(
      state, "engine",
      [&] {
        s.Ui().Draw();
        return true;
      },
      "raw",
      [&] {
        s.RawFrame();
        return true;
      });
}
BENCHMARK(BM_EngineOverRawRatio)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A whole frame up to the first SDL call: component updates, tweens, layout (root canvases,
// layout groups) and building the frame's draw list.
void BM_UpdateAndLayout(benchmark::State& state) {
  BenchScene& s = Scene();
  App& app = s.runner.GetApp();
  UiTree tree;
  for (auto _ : state) {
    app.StepFrame();
    tree.Build();
    benchmark::DoNotOptimize(tree.Items().data());
  }
  state.counters["items"] = static_cast<double>(tree.Items().size());
}
BENCHMARK(BM_UpdateAndLayout)->Unit(benchmark::kMicrosecond);

// Layout plus building the frame's draw list (what drawing adds before the first SDL call).
void BM_LayoutAndDrawList(benchmark::State& state) {
  BenchScene& s = Scene();
  UiTree tree;
  for (auto _ : state) {
    s.Ui().Layout();
    tree.Build();
    benchmark::DoNotOptimize(tree.Items().data());
  }
  state.counters["items"] = static_cast<double>(tree.Items().size());
}
BENCHMARK(BM_LayoutAndDrawList)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
