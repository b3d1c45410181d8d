#pragma once
// A headless run of one of the game's own players (`--bot SEED` or `--monkey EVENTS`): its options
// completed (the game seeded with the bot's seed unless --seed says otherwise; a fresh per-user
// folder of its own, removed afterwards, unless --data-dir names one, so every run starts from the
// same first sign-in), then the run itself with its report.
#include <filesystem>

#include "engine/app/CommandLine.h"
#include "engine/app/HeadlessRunner.h"

namespace Veltrane::Bot {

class Session {
 public:
  explicit Session(Engine::AppOptions options);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  const Engine::AppOptions& Options() const { return options_; }
  // Plays on a runner made with Options() over the built start scene; prints the report and
  // returns the process's exit code. While an Engine::StopSignals lives, SIGINT or SIGTERM ends
  // the run before its next frame with the report so far (exit code 130 or 143); the folder of its
  // own goes with the session either way.
  int Run(Engine::HeadlessRunner& runner);

 private:
  Engine::AppOptions options_;
  std::filesystem::path ownDataDir_;
};

}  // namespace Veltrane::Bot
