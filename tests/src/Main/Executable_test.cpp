// The game as a process (this build's `veltrane`): what its command line refuses before anything
// opens, and how a headless run ends on SIGINT and SIGTERM.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kGame = fs::path(VELTRANE_BINARY_DIR) / "game" / "veltrane";

// A run of the game with its output (stdout and stderr together) going to a file, and its own
// temporary folder (TMPDIR), where a player's run makes its per-user folder.
class GameProcess {
 public:
  GameProcess(const fs::path& root, const std::vector<std::string>& args) : out_(root / "out.txt") {
    tmp_ = root / "tmp";
    fs::create_directories(tmp_);
    pid_ = ::fork();
    if (pid_ == 0) {
      int fd = ::open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(fd, 1);
      ::dup2(fd, 2);
      ::setenv("TMPDIR", tmp_.c_str(), 1);
      std::vector<std::string> all = {kGame.string()};
      all.insert(all.end(), args.begin(), args.end());
      std::vector<char*> argv;
      for (std::string& a : all) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(kGame.c_str(), argv.data());
      ::_exit(127);
    }
  }
  ~GameProcess() {
    if (pid_ > 0 && !Ended()) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status_, 0);
    }
  }

  // Waits up to `seconds` for the process to end; whether it did.
  bool Wait(double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!Ended()) {
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  }
  bool Ended() {
    if (ended_) return true;
    ended_ = ::waitpid(pid_, &status_, WNOHANG) == pid_;
    return ended_;
  }
  // The folders a run made in its temporary folder.
  int TemporaryFolders() const {
    return static_cast<int>(std::distance(fs::directory_iterator(tmp_), fs::directory_iterator()));
  }
  void Signal(int signal) const { ::kill(pid_, signal); }
  // The exit code, or -1 when a signal ended the process.
  int ExitCode() const { return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1; }
  std::string Output() const {
    std::ifstream in(out_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  fs::path out_, tmp_;
  pid_t pid_ = -1;
  int status_ = 0;
  bool ended_ = false;
};

class ExecutableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(kGame)) << kGame << " is built with the tests";
    root = fs::temp_directory_path() / ("veltrane-exe-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
  }
  void TearDown() override { fs::remove_all(root); }
  fs::path root;
};

TEST_F(ExecutableTest, APackageFolderThatIsNotThereIsRefusedBeforeAnythingOpens) {
  std::ofstream(root / "a-file") << "not a folder";
  struct Case {
    fs::path dir;
    const char* says;
  };
  const std::vector<Case> cases = {
      {root / "missing", "no such folder"},
      {root / "a-file", "not a folder"},
  };
  for (const Case& c : cases) {
    for (std::vector<std::string> mode :
         {std::vector<std::string>{"--headless", "--frames", "1"}, std::vector<std::string>{"--frames", "1"}}) {
      SCOPED_TRACE(c.dir.string() + (mode.size() == 3 ? " headless" : " window"));
      mode.push_back("--package-dir");
      mode.push_back(c.dir.string());
      GameProcess game(root, mode);
      ASSERT_TRUE(game.Wait(60));
      EXPECT_EQ(game.ExitCode(), 2);
      const std::string out = game.Output();
      EXPECT_NE(out.find("--package-dir " + c.dir.string() + ": " + c.says), std::string::npos) << out;
    }
  }
}

TEST_F(ExecutableTest, SigintAndSigtermEndAHeadlessRunAtItsNextFrameWithItsReportAndNoFolderLeft) {
  struct Case {
    std::vector<std::string> args;
    int signal;
    const char* report;  // the report line so far, or null for a plain headless run
  };
  const std::vector<Case> cases = {
      {{"--headless", "--monkey", "1000000"}, SIGINT, "monkey: seed 1, "},
      {{"--headless", "--bot", "1", "--levels", "1000"}, SIGTERM, "bot: seed 1, reached level "},
      {{"--headless", "--frames", "100000000"}, SIGINT, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[1] + " " + strsignal(c.signal));
    fs::remove_all(root / "tmp");
    GameProcess game(root, c.args);
    // Under way: the player's folder is made and the game has drawn its first screens' pictures.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!game.Ended() && std::chrono::steady_clock::now() < until && (c.report && game.TemporaryFolders() == 0)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // A seeded bot run to level 1000 loses within about a second here: the signal comes well before.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_FALSE(game.Ended()) << game.Output();
    game.Signal(c.signal);
    ASSERT_TRUE(game.Wait(30)) << "the run goes on after " << strsignal(c.signal);
    EXPECT_EQ(game.ExitCode(), 128 + c.signal) << game.Output();
    const std::string out = game.Output();
    if (c.report) {
      EXPECT_NE(out.find(c.report), std::string::npos) << out;
      EXPECT_NE(out.find("interrupted"), std::string::npos) << out;
    }
    EXPECT_EQ(game.TemporaryFolders(), 0) << "the run's own per-user folder is removed";
  }
}

}  // namespace
