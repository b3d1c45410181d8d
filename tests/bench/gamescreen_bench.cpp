// The game screen's frames, headless at the design resolution (1080 x 2340), on the real game: booted
// to the sign-in panel, the game screen opened over it and played to its first turn; then in the
// middle of spins (the wheel walk's markers, the units' lunges, the enemy's damage popup), started
// again whenever one ends. For each state: a whole drawn frame; update, layout and the draw list
// (goal <= 0.5 ms); and the engine's drawing against the very same texture copies sent straight to
// SDL, timed in turn in one run (goal: ratio <= 1.3). text_renders/frame counts labels rendered
// again: 0 in a frame in which nothing changed. Undrawn frames as a bot steps them: without a
// pointer, with the mouse still over the screen (its hover is re-tested every frame) and with the
// mouse moving (a move and the re-test); hit_lists/frame counts the hit lists collected. And whole
// drawn frames beside one whole-frame memcpy on the same machine, mid-spin and with the settings
// panel open over the game screen (goals: <= 4 ms and <= 3 x the memcpy, ratio), with the heap
// allocations they make (operator new and SDL's own allocator; goal: 0 once warm): allocs/frame
// for whole frames (the game's own update included: a spin makes fly texts and tweens), and
// draw_allocs/frame for the drawing alone (labels rendered anew among it: text_renders/frame).
// The run's starting units never lunge: the last benchmark puts units that do on every open wheel
// slot (Daggers, and an OracleDisc whose extra rounds walk the wheel again) and measures the same
// whole frames mid-spin; it runs after the others, whose board it leaves as it was.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Allocations.h"
#include "Game/Board/GameUI.h"
#include "Game/Board/UnitManager.h"
#include "Game/Panels/SetupUI.h"
#include "Game/State/GameLogic.h"
#include "Game/State/PlayerDB.h"
#include "Game/State/UnitActor.h"
#include "Game/State/UnitMap.h"
#include "Main/Main.h"
#include "Ratio.h"
#include "RawDraw.h"
#include "SignInBoot.h"
#include "engine/core/Log.h"
#include "engine/render/Painter.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiTree.h"

namespace {

using namespace Engine;

struct GameScreen {
  SignInBoot::Game game;
  bool ok = false;

  GameScreen() {
    Log::SetConsoleEnabled(false);
    if (!game.runner.Ok() || !game.StepToSignIn()) return;
    std::shared_ptr<Veltrane::UIPanelStack> stack = Veltrane::Main::Instance()->PanelStack;
    Task<std::shared_ptr<GameUI>> pushing = stack->PushAsync<GameUI>(GameUI::ResPath);
    App().StepUntil([&] { return pushing.IsCompleted(); }, 600);
    ok = App().StepUntil([] { return GameUI::instance && GameUI::instance->Started().IsCompleted() && Idle(); }, 1200);
    if (!ok) return;
    // Rich enough never to run short, tough enough never to fall.
    GameLogic* logic = GameLogic::Instance();
    logic->playerDB->SetCoin(1000000);
    logic->enemyDB->HealthMax = 1000000000;
    logic->enemyDB->SetHealth(1000000000);
    // Whatever the first frames make once (textures, rendered labels) is made.
    Ui().SetDrawEachFrame(true);
    App().StepFrames(3);
  }
  static bool Idle() {
    GameUI* screen = GameUI::instance.Get();
    return screen && !screen->matrix->IsBattle() && !screen->matrix->IsTurnChange() && !screen->matrix->isEnemyTurn;
  }
  App& App() { return game.runner.GetApp(); }
  UiSystem& Ui() { return game.runner.Ui(); }
  // Keeps a spin running: a new one starts when the last has ended (a spin's first frame is one of
  // its frames too).
  void KeepSpinning() {
    if (!Idle()) return;
    GameUI* screen = GameUI::instance.Get();
    screen->pkCost = 0;
    screen->OnPKClick();
  }
  // Steps into the middle of a spin's walk.
  void EnterSpin() {
    KeepSpinning();
    App().StepFrames(20);
  }
  // Opens the settings panel over the idle game screen and waits until it has popped in.
  bool OpenSettings() {
    App().StepUntil(Idle, 1200);
    std::shared_ptr<Veltrane::UIPanelStack> stack = Veltrane::Main::Instance()->PanelStack;
    Task<std::shared_ptr<SetupUI>> pushing = stack->PushAsync<SetupUI>(SetupUI::ResPath);
    if (!App().StepUntil([&] { return pushing.IsCompleted(); }, 600)) return false;
    App().StepFrames(60);  // the pop-in (0.3 s) and a little more
    return stack->Exists<SetupUI>();
  }
  // Puts a one-star unit on every open wheel slot (replacing what stands there), as the board
  // shows new units: `first` on the first open slot, `rest` on the others; keeps what stood there
  // for RestoreBoard.
  bool PlaceAttackers(UnitId first, UnitId rest) {
    App().StepUntil(Idle, 1200);
    GameLogic* logic = GameLogic::Instance();
    bool placed = false;
    for (int slot = 0; slot < UnitManager::WheelSlots; ++slot) {
      if (!logic->playerDB->CircleGrids[static_cast<size_t>(slot)]) continue;
      const UnitId kind = placed ? rest : first;
      placed = true;
      if (!Place(slot, std::make_shared<UnitActor>(slot, UnitMap::Find(kind), 1, UnitOrigin::FromPool))) return false;
    }
    App().StepFrames(3);
    return true;
  }
  // Puts back the units PlaceAttackers replaced.
  void RestoreBoard() {
    App().StepUntil(Idle, 1200);
    std::vector<std::pair<int, std::shared_ptr<UnitActor>>> replaced;
    replaced.swap(replaced_);
    for (auto& [slot, unit] : replaced) Place(slot, std::move(unit), false);
    App().StepFrames(3);
  }
  bool Place(int slot, std::shared_ptr<UnitActor> unit, bool keep = true) {
    GameLogic* logic = GameLogic::Instance();
    UnitManager* board = GameUI::instance ? GameUI::instance->GetUnitManager() : nullptr;
    if (!board) return false;
    std::shared_ptr<UnitActor> old = logic->playerDB->CircleData[static_cast<size_t>(slot)];
    if (keep) replaced_.emplace_back(slot, old);
    if (old) board->DestroyUnit(slot);
    if (!unit) return true;
    logic->SetUnitActor(slot, unit, true);
    Task<void> creating = board->CreateUnit(unit, board->GetUnitSlot(slot));
    return App().StepUntil([&] { return creating.IsCompleted(); }, 600);
  }
  std::vector<std::pair<int, std::shared_ptr<UnitActor>>> replaced_;
  void CloseSettings() {
    Veltrane::Main::Instance()->PanelStack->PopAll<SetupUI>();
    App().StepFrames(2);
  }
  // One memcpy of the whole output (1080 x 2340 x 4 bytes).
  std::vector<uint8_t> copy;
  void Memcpy() {
    SDL_Surface* out = game.runner.Device().Surface();
    copy.resize(static_cast<size_t>(out->pitch) * out->h);
    std::memcpy(copy.data(), out->pixels, copy.size());
    benchmark::ClobberMemory();
  }
};

GameScreen& Screen() {
  static GameScreen s;
  return s;
}

bool Ready(benchmark::State& state) {
  if (Screen().ok) return true;
  state.SkipWithError("the game screen did not reach its first turn (has the content been built?)");
  return false;
}

// The draw list of one frame, to send straight to SDL.
std::vector<PainterRecord> Record(GameScreen& s) {
  std::vector<PainterRecord> records;
  s.Ui().GetPainter().SetRecorder(&records);
  s.Ui().Draw();
  s.Ui().GetPainter().SetRecorder(nullptr);
  return records;
}

// The recorded copies with the same clear and present.
void RawFrame(GameScreen& s, const std::vector<PainterRecord>& records) {
  DrawStraightToSdl(s.game.runner.Device().Renderer(), records);
}

// Whole frames, drawn; `spinning` keeps a spin running.
void Frames(benchmark::State& state, bool spinning) {
  if (!Ready(state)) return;
  GameScreen& s = Screen();
  if (spinning) s.EnterSpin();
  s.Ui().SetDrawEachFrame(true);
  const uint64_t renders = s.Ui().Texts().RenderCount();
  for (auto _ : state) {
    if (spinning) s.KeepSpinning();
    s.App().StepFrame();
  }
  state.counters["text_renders/frame"] =
      static_cast<double>(s.Ui().Texts().RenderCount() - renders) / static_cast<double>(state.iterations());
}
void BM_FirstTurnFrame(benchmark::State& state) { Frames(state, false); }
BENCHMARK(BM_FirstTurnFrame)->Unit(benchmark::kMillisecond);
void BM_MidSpinFrame(benchmark::State& state) { Frames(state, true); }
BENCHMARK(BM_MidSpinFrame)->Unit(benchmark::kMillisecond);

// A frame up to the first SDL call: component updates, task resumptions, tweens, layout and the
// draw list.
void UpdateAndLayout(benchmark::State& state, bool spinning) {
  if (!Ready(state)) return;
  GameScreen& s = Screen();
  if (spinning) s.EnterSpin();
  s.Ui().SetDrawEachFrame(false);
  UiTree tree;
  for (auto _ : state) {
    if (spinning) s.KeepSpinning();
    s.App().StepFrame();
    tree.Build();
    benchmark::DoNotOptimize(tree.Items().data());
  }
  state.counters["items"] = static_cast<double>(tree.Items().size());
  s.Ui().SetDrawEachFrame(true);
}
void BM_FirstTurnUpdateAndLayout(benchmark::State& state) { UpdateAndLayout(state, false); }
BENCHMARK(BM_FirstTurnUpdateAndLayout)->Unit(benchmark::kMicrosecond);
void BM_MidSpinUpdateAndLayout(benchmark::State& state) { UpdateAndLayout(state, true); }
BENCHMARK(BM_MidSpinUpdateAndLayout)->Unit(benchmark::kMicrosecond);

// The engine's drawing of one frame against its draw list sent straight to SDL, alternating.
void EngineOverRaw(benchmark::State& state, bool spinning) {
  if (!Ready(state)) return;
  GameScreen& s = Screen();
  if (spinning) s.EnterSpin();
  s.Ui().SetDrawEachFrame(false);
  const std::vector<PainterRecord> records = Record(s);
  BenchRatio::Alternate(
      state, "engine",
      [&] {
        s.Ui().Draw();
        return true;
      },
      "raw",
      [&] {
        RawFrame(s, records);
        return true;
      });
  state.counters["draws"] = static_cast<double>(records.size());
  s.Ui().SetDrawEachFrame(true);
}
void BM_FirstTurnEngineOverRaw(benchmark::State& state) { EngineOverRaw(state, false); }
BENCHMARK(BM_FirstTurnEngineOverRaw)->Unit(benchmark::kMillisecond)->MinTime(2.0);
void BM_MidSpinEngineOverRaw(benchmark::State& state) { EngineOverRaw(state, true); }
BENCHMARK(BM_MidSpinEngineOverRaw)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Whole drawn frames beside one whole-frame memcpy, alternating, with the allocations of the frames
// (the memcpy makes none once its buffer is there).
void FramesOverMemcpy(benchmark::State& state, bool spinning) {
  GameScreen& s = Screen();
  s.Ui().SetDrawEachFrame(true);
  s.Memcpy();
  for (int i = 0; i < 30; ++i) {  // warm: whatever a frame makes once is made
    if (spinning) s.KeepSpinning();
    s.App().StepFrame();
  }
  // Only what the frames themselves allocate counts (not the benchmark's own counters).
  long allocations = 0;
  BenchAllocations::SitesBegin();
  BenchAllocations::SitesRecord(false);
  BenchRatio::Alternate(
      state, "frame",
      [&] {
        const long at = BenchAllocations::Total();
        BenchAllocations::SitesRecord(true);
        if (spinning) s.KeepSpinning();
        s.App().StepFrame();
        BenchAllocations::SitesRecord(false);
        allocations += BenchAllocations::Total() - at;
        return true;
      },
      "memcpy",
      [&] {
        s.Memcpy();
        return true;
      });
  BenchAllocations::SitesEnd();
  state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
  // The drawing's own share: frames stepped without drawing, each then drawn on its own.
  s.Ui().SetDrawEachFrame(false);
  long drawing = 0;
  const uint64_t renders = s.Ui().Texts().RenderCount();
  constexpr int kFrames = 300;
  for (int i = 0; i < kFrames; ++i) {
    if (spinning) s.KeepSpinning();
    s.App().StepFrame();
    const long at = BenchAllocations::Total();
    s.Ui().Draw();
    drawing += BenchAllocations::Total() - at;
  }
  s.Ui().SetDrawEachFrame(true);
  state.counters["draw_allocs/frame"] = static_cast<double>(drawing) / kFrames;
  state.counters["text_renders/frame"] = static_cast<double>(s.Ui().Texts().RenderCount() - renders) / kFrames;
}
void BM_MidSpinFrameOverMemcpy(benchmark::State& state) {
  if (!Ready(state)) return;
  Screen().EnterSpin();
  FramesOverMemcpy(state, true);
}
BENCHMARK(BM_MidSpinFrameOverMemcpy)->Unit(benchmark::kMillisecond)->MinTime(2.0);
void BM_SettingsFrameOverMemcpy(benchmark::State& state) {
  if (!Ready(state)) return;
  GameScreen& s = Screen();
  if (!s.OpenSettings()) {
    state.SkipWithError("the settings panel did not open");
    return;
  }
  FramesOverMemcpy(state, false);
  s.CloseSettings();
}
BENCHMARK(BM_SettingsFrameOverMemcpy)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Frames as a headless bot steps them (not drawn): no mouse, the mouse still over the middle of
// the screen, or the mouse moving a little every frame.
enum class Mouse { None, Still, Moving };
void UndrawnFrames(benchmark::State& state, bool spinning, Mouse mouse) {
  if (!Ready(state)) return;
  GameScreen& s = Screen();
  if (spinning) s.EnterSpin();
  s.Ui().SetDrawEachFrame(false);
  EventSystem& events = s.Ui().Events();
  const Vec2 middle{540, 1170};
  if (mouse != Mouse::None) {
    events.QueueMove(kMousePointer, middle);
    s.App().StepFrame();
  }
  const uint64_t lists = s.Ui().HitListBuilds();
  const long allocations = BenchAllocations::Total();
  int64_t frame = 0;
  BenchAllocations::SitesBegin();
  for (auto _ : state) {
    if (spinning) s.KeepSpinning();
    if (mouse == Mouse::Moving) events.QueueMove(kMousePointer, middle + Vec2{(++frame & 1) ? 4.0f : 0.0f, 0});
    s.App().StepFrame();
  }
  // What the game's own update allocates, with nothing drawn.
  const long allocated = BenchAllocations::Total() - allocations;
  BenchAllocations::SitesEnd();
  const double n = static_cast<double>(state.iterations());
  state.counters["allocs/frame"] = static_cast<double>(allocated) / n;
  state.counters["hit_lists/frame"] = static_cast<double>(s.Ui().HitListBuilds() - lists) / n;
  events.QueueLeave();
  s.App().StepFrame();
  s.Ui().SetDrawEachFrame(true);
}
void BM_FirstTurnUndrawnFrame(benchmark::State& state) { UndrawnFrames(state, false, Mouse::None); }
BENCHMARK(BM_FirstTurnUndrawnFrame)->Unit(benchmark::kMicrosecond);
void BM_FirstTurnMouseStillFrame(benchmark::State& state) { UndrawnFrames(state, false, Mouse::Still); }
BENCHMARK(BM_FirstTurnMouseStillFrame)->Unit(benchmark::kMicrosecond);
void BM_FirstTurnMouseMovingFrame(benchmark::State& state) { UndrawnFrames(state, false, Mouse::Moving); }
BENCHMARK(BM_FirstTurnMouseMovingFrame)->Unit(benchmark::kMicrosecond);
void BM_MidSpinUndrawnFrame(benchmark::State& state) { UndrawnFrames(state, true, Mouse::None); }
BENCHMARK(BM_MidSpinUndrawnFrame)->Unit(benchmark::kMicrosecond);
void BM_MidSpinMouseMovingFrame(benchmark::State& state) { UndrawnFrames(state, true, Mouse::Moving); }
BENCHMARK(BM_MidSpinMouseMovingFrame)->Unit(benchmark::kMicrosecond);

// Whole drawn frames mid-spin over a board whose units lunge at the enemy and hit it (its damage
// popup, the hit animation of its card), with an OracleDisc whose extra rounds walk the wheel again
// and save and restore the markers around themselves. Registered last: the board it sets up is put
// back afterwards all the same.
void BM_MidSpinAttacksFrameOverMemcpy(benchmark::State& state) {
  if (!Ready(state)) return;
  GameScreen& s = Screen();
  if (!s.PlaceAttackers(UnitId::OracleDisc, UnitId::Dagger)) {
    state.SkipWithError("the attacking units were not placed");
    return;
  }
  s.EnterSpin();
  FramesOverMemcpy(state, true);
  s.RestoreBoard();
}
BENCHMARK(BM_MidSpinAttacksFrameOverMemcpy)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) { return BenchAllocations::RunBenchmarks(argc, argv); }
