// Asset loading costs on the built content (<build>/game/bundles): a cold loader start, a warm
// clone of a loaded template, and decoding the content's pictures (which happens again whenever a
// picture that left memory is shown again).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "Asset/Loader.h"
#include "engine/app/App.h"
#include "engine/asset/AssetBundle.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/render/PixelMemory.h"
#include "engine/render/Sprite.h"

namespace {

namespace fs = std::filesystem;
using Veltrane::Asset::Loader;

// The template of the first screen.
constexpr const char* FirstScreen = "Assets/Pellmont/Res/Prefabs/Test.prefab";

// The packaged copy is the content build's output beside the game; the update copy holds the same
// catalogue (and no bundles), so a start reads both catalogues and opens bundles from the package.
struct Folders {
  fs::path user;
  Folders() {
    Engine::Log::SetConsoleEnabled(false);
    Engine::Paths::SetPackagedDir(Engine::Paths::ExecutableDir().parent_path() / "game");
    user = fs::temp_directory_path() / ("veltrane_asset_bench_" + std::to_string(::getpid()));
    fs::create_directories(user / "bundles");
    fs::copy_file(Engine::Paths::PackagedDir() / "bundles" / "config.bin", user / "bundles" / "config.bin",
                  fs::copy_options::overwrite_existing);
    Engine::Paths::SetUserDir(user);
  }
  ~Folders() {
    std::error_code ec;
    fs::remove_all(user, ec);
  }
};

template <class T>
T Finish(Engine::App& app, Engine::Task<T> task) {
  while (!task.IsCompleted()) app.StepFrame();
  if constexpr (!std::is_void_v<T>) return task.Result();
}

// Both catalogues read, the first screen's bundles opened and its template instantiated.
void BM_ColdLoaderStart(benchmark::State& state) {
  Folders folders;
  Engine::App app;
  for (auto _ : state) {
    Loader loader;
    Finish(app, loader.LoadConfigData());
    auto clone = Finish(app, loader.Clone_Async(FirstScreen));
    if (!clone) {
      state.SkipWithError("the first screen's template did not load");
      break;
    }
    state.PauseTiming();
    clone->Destroy();
    app.GetScene().FlushDestroy();
    Engine::AssetBundle::UnloadAllAssetBundles(true);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ColdLoaderStart)->Unit(benchmark::kMicrosecond);

// A clone of a template that is already loaded.
void BM_WarmClone(benchmark::State& state) {
  Folders folders;
  Engine::App app;
  Loader loader;
  Finish(app, loader.LoadConfigData());
  if (!loader.Clone(FirstScreen)) {
    state.SkipWithError("the first screen's template did not load");
    return;
  }
  for (auto _ : state) {
    auto clone = loader.Clone(FirstScreen);
    benchmark::DoNotOptimize(clone.get());
    state.PauseTiming();
    clone->Destroy();
    app.GetScene().FlushDestroy();
    state.ResumeTiming();
  }
  Engine::AssetBundle::UnloadAllAssetBundles(true);
}
BENCHMARK(BM_WarmClone)->Unit(benchmark::kMicrosecond);

// Decoding one of the content's pictures (a panel background with alpha, the opaque full-screen
// game background), in megapixels a second, into memory as the game gets it.
void BM_DecodePicture(benchmark::State& state, const char* picture) {
  Engine::Log::SetConsoleEnabled(false);
  Engine::PixelMemory::Install();
  auto bytes = Engine::ReadFileBytes(Engine::Paths::ExecutableDir().parent_path() / "content" / picture);
  if (!bytes) {
    state.SkipWithError("the picture is not built");
    return;
  }
  int64_t pixels = 0;
  for (auto _ : state) {
    auto sprite = Engine::Sprite::FromPng(*bytes, picture);
    if (!sprite) {
      state.SkipWithError("the picture does not decode");
      break;
    }
    pixels += static_cast<int64_t>(sprite->Width()) * sprite->Height();
  }
  state.counters["Mpx_per_s"] = benchmark::Counter(static_cast<double>(pixels) / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK_CAPTURE(BM_DecodePicture, PanelBg, "Res/Sprite/SelectRelic/PanelBg.png")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecodePicture, GameBg, "Res/Sprite/GameUI/GameBg.png")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
