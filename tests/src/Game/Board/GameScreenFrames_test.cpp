// The game screen's drawn frames with the painter's fast paths (pictures kept at their drawn size,
// rotated figure parts turned by the painter, translucent fills, the cached layer) against the
// direct path, which sends every draw to SDL as it stands: in the middle of spins (figure parts
// turned and scaled every frame) and with the settings panel open over the screen (a translucent
// full-screen fill). Every byte is the same, the rotated figure parts included: the painter's
// rotation samples the points SDL samples with SDL's arithmetic, so no tolerance is needed.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "Game/Panels/SetupUI.h"
#include "Main/Main.h"
#include "engine/render/Painter.h"
#include "src/Game/GameScreenFixture.h"

using namespace GameScreenTest;

namespace {

struct Frame {
  std::vector<uint8_t> bytes;
  int width = 0;
};

// The largest difference of one channel between two frames, and where it is.
struct Difference {
  int most = 0;
  int x = -1, y = -1;
  std::string Where() const { return "at pixel (" + std::to_string(x) + ", " + std::to_string(y) + ")"; }
};

Difference Compare(const Frame& a, const Frame& b) {
  Difference d;
  if (a.bytes.size() != b.bytes.size() || a.bytes.empty()) {
    d.most = 256;
    return d;
  }
  for (size_t i = 0; i < a.bytes.size(); ++i) {
    const int diff = std::abs(int{a.bytes[i]} - int{b.bytes[i]});
    if (diff <= d.most) continue;
    d.most = diff;
    d.x = static_cast<int>(i / 4 % static_cast<size_t>(a.width));
    d.y = static_cast<int>(i / 4 / static_cast<size_t>(a.width));
  }
  return d;
}

class GameScreenFramesTest : public GameScreenFixture {
 protected:
  void SetUp() override {
    GameScreenFixture::SetUp();
    OpenGameScreen();
    PreloadSpinSounds();
    ToughEnemy(1000000000);
    Player().SetCoin(1000000);
  }
  Engine::Painter& Painter() { return h.Ui().GetPainter(); }
  // What the output shows now.
  Frame Output() {
    Frame f;
    SDL_Surface* s = h.Runner().Device().ReadPixels();
    if (!s) return f;
    const auto* p = static_cast<const uint8_t*>(s->pixels);
    f.bytes.assign(p, p + static_cast<size_t>(s->pitch) * s->h);
    f.width = s->w;
    SDL_FreeSurface(s);
    return f;
  }
  // The current state drawn by the direct path (the fast paths back on afterwards).
  Frame Direct() {
    Painter().SetFastPaths(false);
    h.Draw();
    Painter().SetFastPaths(true);
    return Output();
  }
  // Steps `frames` drawn frames, then compares the last with the direct path's drawing of the same
  // state; returns the largest difference.
  Difference StepAndCompare(int frames) {
    h.Ui().SetDrawEachFrame(true);
    h.App().StepFrames(frames);
    h.Ui().SetDrawEachFrame(false);
    const Frame fast = Output();
    return Compare(fast, Direct());
  }
  void KeepSpinning() {
    if (!Idle()) return;
    Screen()->pkCost = 0;
    Screen()->OnPKClick();
  }
};

TEST_F(GameScreenFramesTest, MidSpinFramesMatchTheDirectPath) {
  const uint64_t layerFrames = Painter().LayerFrames();
  const Engine::Painter::FastDraws before = Painter().FastDrawCounts();
  for (int round = 0; round < 24; ++round) {
    KeepSpinning();
    const Difference d = StepAndCompare(7);
    EXPECT_EQ(d.most, 0) << "round " << round << " " << d.Where();
  }
  EXPECT_GT(Painter().LayerFrames(), layerFrames) << "the frames started from the cached layer";
  EXPECT_GT(Painter().FastDrawCounts().rotated, before.rotated) << "figure parts turned by the painter";
  EXPECT_GT(Painter().FastDrawCounts().scaled, before.scaled) << "pictures at their drawn size";
}

TEST_F(GameScreenFramesTest, FramesWithTheSettingsPanelOpenMatchTheDirectPath) {
  std::shared_ptr<Veltrane::UIPanelStack> stack = Veltrane::Main::Instance()->PanelStack;
  Engine::Task<std::shared_ptr<SetupUI>> pushing = stack->PushAsync<SetupUI>(SetupUI::ResPath);
  // The pop-in, frame by frame, then the open panel.
  for (int round = 0; round < 10; ++round) {
    const Difference d = StepAndCompare(round < 4 ? 3 : 8);
    EXPECT_EQ(d.most, 0) << "round " << round << " " << d.Where();
  }
  ASSERT_TRUE(pushing.IsCompleted());
  const uint64_t layerFrames = Painter().LayerFrames();
  const Difference d = StepAndCompare(8);
  EXPECT_EQ(d.most, 0) << d.Where();
  EXPECT_GT(Painter().LayerFrames(), layerFrames) << "the open panel's frames started from the cached layer";
  EXPECT_GT(Painter().FastDrawCounts().fills, 0u) << "the panel's translucent fill blended by the painter";
}

}  // namespace
