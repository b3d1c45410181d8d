// Runs the asset update client once against a content server and prints what it did.
//   updatecheck --server URL [--data-dir DIR] [--package-dir DIR] [--stall-ms N]
// The update copy goes to the data folder (default: the per-user folder), the local catalogue is
// read from it or from the packaged folder. A current version is only "already current" when the
// update copy's bundles are intact; damaged ones are downloaded again. Exit code: 0 for E_None or
// E_Success, 1 otherwise (also at once when another update holds the folder), 2 for a bad command
// line.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "Asset/Downloader.h"
#include "engine/app/App.h"
#include "engine/core/Paths.h"

namespace {

const char* Usage() { return "usage: updatecheck --server URL [--data-dir DIR] [--package-dir DIR] [--stall-ms N]\n"; }

const char* ResultName(Veltrane::Asset::Downloader::Result r) {
  using R = Veltrane::Asset::Downloader::Result;
  switch (r) {
    case R::E_None:
      return "E_None (already current)";
    case R::E_Failure:
      return "E_Failure";
    case R::E_Interrupted:
      return "E_Interrupted";
    case R::E_Success:
      return "E_Success";
  }
  return "?";
}

}  // namespace

int main(int argc, char** argv) {
  std::string server;
  Engine::AppOptions options;
  options.headless = true;
  int stallMs = 15000;
  std::vector<std::string> args(argv + 1, argv + argc);
  for (size_t i = 0; i < args.size(); ++i) {
    const bool hasValue = i + 1 < args.size();
    if (args[i] == "--server" && hasValue)
      server = args[++i];
    else if (args[i] == "--data-dir" && hasValue)
      options.dataDir = args[++i];
    else if (args[i] == "--package-dir" && hasValue)
      options.packageDir = args[++i];
    else if (args[i] == "--stall-ms" && hasValue)
      stallMs = std::atoi(args[++i].c_str());
    else {
      std::fputs(Usage(), stderr);
      return 2;
    }
  }
  if (server.rfind("http://", 0) != 0 && server.rfind("https://", 0) != 0) {
    std::fputs("updatecheck: --server must be an http:// or https:// address\n", stderr);
    std::fputs(Usage(), stderr);
    return 2;
  }
  while (server.size() > 1 && server.back() == '/') server.pop_back();

  Engine::App app(options);
  std::printf("update copy: %s\n", Engine::Paths::UserDir().string().c_str());
  auto* downloader = Veltrane::Asset::Downloader::Instance();
  downloader->networkOptions.stallTimeoutMs = stallMs > 0 ? stallMs : 15000;
  Engine::Task<Veltrane::Asset::Downloader::Result> task =
      downloader->Init(server, [](float done, float total) { std::printf("  %.0f / %.0f bytes\n", done, total); });
  // Real time drives the frames here, so the waits between attempts take their real length.
  auto last = std::chrono::steady_clock::now();
  while (!task.IsCompleted()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    auto now = std::chrono::steady_clock::now();
    app.Frame(std::chrono::duration_cast<std::chrono::nanoseconds>(now - last).count());
    last = now;
  }
  if (task.IsFaulted()) {
    std::fputs("updatecheck: the update failed with an error\n", stderr);
    return 1;
  }
  Veltrane::Asset::Downloader::Result result = task.Result();
  std::printf("result: %s\n", ResultName(result));
  using R = Veltrane::Asset::Downloader::Result;
  return result == R::E_None || result == R::E_Success ? 0 : 1;
}
