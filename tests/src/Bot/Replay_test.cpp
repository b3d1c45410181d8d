// A seeded bot run replays frame for frame: the game as a process (`veltrane --headless --bot 1
// --levels 2`, this build's), run twice at once on a busy machine, steps the same frames with the
// same fingerprint in each, and ends on the same report. Threads that hand work to the frame
// (workers, the rewarded-video stand-in) must not decide on which frame it lands.
//
// The load is bounded: both runs and two busy threads share two cores, so every thread of the runs
// is preempted at moments that differ from run to run, while the rest of the machine (and the rest
// of the suite running beside this test) is left alone.
#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>

#include <algorithm>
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

// Up to `count` of the cores this process may run on (the last ones).
cpu_set_t SomeCores(int count) {
  cpu_set_t allowed, chosen;
  CPU_ZERO(&allowed);
  CPU_ZERO(&chosen);
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return allowed;
  for (int cpu = CPU_SETSIZE - 1; cpu >= 0 && CPU_COUNT(&chosen) < count; --cpu) {
    if (CPU_ISSET(cpu, &allowed)) CPU_SET(cpu, &chosen);
  }
  return chosen;
}

// The output without the report's wall time, which may differ.
std::string Replayable(const std::string& out) {
  return std::regex_replace(out, std::regex(R"(, \d+\.\d s\n)"), ", T s\n");
}

TEST(BotReplay, TwoRunsOfOneSeedOnABusyMachineStepTheSameFrames) {
  const fs::path game = fs::path(VELTRANE_BINARY_DIR) / "game" / "veltrane";
  ASSERT_TRUE(fs::exists(game)) << game << " is built with the tests";
  const cpu_set_t cores = SomeCores(2);
  std::atomic<bool> done = false;
  std::vector<std::thread> busy;
  for (int i = 0; i < std::max(1, CPU_COUNT(&cores)); ++i) {
    busy.emplace_back([&done] {
      while (!done) {
      }
    });
    pthread_setaffinity_np(busy.back().native_handle(), sizeof cores, &cores);
  }
  const std::string command = "VELTRANE_BOT_FRAMES=1 '" + game.string() + "' --headless --bot 1 --levels 2 2>&1";
  std::vector<Child> runs;
  runs.reserve(2);
  {
    // The runs start on the same cores: a child keeps the mask of the thread that started it.
    cpu_set_t own;
    const bool pinned = pthread_getaffinity_np(pthread_self(), sizeof own, &own) == 0 &&
                        pthread_setaffinity_np(pthread_self(), sizeof cores, &cores) == 0;
    for (int i = 0; i < 2; ++i) runs.emplace_back(command);
    if (pinned) pthread_setaffinity_np(pthread_self(), sizeof own, &own);
  }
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
