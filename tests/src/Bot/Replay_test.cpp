// A seeded bot run replays frame for frame: the game as a process (`veltrane --headless --bot 1
// --levels 2`, this build's), run twice at once while busy threads keep every core occupied, steps
// the same frames with the same fingerprint in each, and ends on the same report. Threads that hand
// work to the frame (workers, the rewarded-video stand-in) must not decide on which frame it lands.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Starts the command; its output (stdout and stderr) is read by Finish.
struct Child {
  FILE* pipe = nullptr;
  std::string out;
  int status = -1;

  explicit Child(const std::string& command) : pipe(::popen(command.c_str(), "r")) {}
  void Finish() {
    if (!pipe) return;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
    status = ::pclose(pipe);
    pipe = nullptr;
  }
};

// The output without the report's wall time, which may differ.
std::string Replayable(const std::string& out) {
  return std::regex_replace(out, std::regex(R"(, \d+\.\d s\n)"), ", T s\n");
}

TEST(BotReplay, TwoRunsOfOneSeedOnABusyMachineStepTheSameFrames) {
  const fs::path game = fs::path(VELTRANE_BINARY_DIR) / "game" / "veltrane";
  ASSERT_TRUE(fs::exists(game)) << game << " is built with the tests";
  std::atomic<bool> done = false;
  std::vector<std::thread> busy;
  for (unsigned i = 0; i < std::max(2u, std::thread::hardware_concurrency()); ++i) {
    busy.emplace_back([&done] {
      while (!done) {
      }
    });
  }
  const std::string command = "VELTRANE_BOT_FRAMES=1 '" + game.string() + "' --headless --bot 1 --levels 2 2>&1";
  std::vector<Child> runs;
  runs.reserve(2);
  for (int i = 0; i < 2; ++i) runs.emplace_back(command);
  for (Child& run : runs) run.Finish();
  done = true;
  for (std::thread& t : busy) t.join();

  for (const Child& run : runs) {
    ASSERT_EQ(run.status, 0) << run.out.substr(run.out.size() > 2000 ? run.out.size() - 2000 : 0);
    EXPECT_TRUE(std::regex_search(run.out, std::regex(R"(\nbot: seed 1, reached level \d+, won, \d+ frames, )")))
        << run.out.substr(run.out.size() > 500 ? run.out.size() - 500 : 0);
  }
  const std::string first = Replayable(runs[0].out), second = Replayable(runs[1].out);
  if (first != second) {
    size_t at = 0;
    while (at < first.size() && at < second.size() && first[at] == second[at]) ++at;
    size_t line = first.rfind('\n', at);
    line = line == std::string::npos ? 0 : line + 1;
    ADD_FAILURE() << "the runs part at:\n" << first.substr(line, 200) << "\nand:\n" << second.substr(line, 200);
  }
}

}  // namespace
