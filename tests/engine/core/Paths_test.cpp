/*
 * Exercises the file helpers on a real folder: atomic writes, the removal of leftover temporaries
 * and the setting aside of files. Each test starts with an empty dir inside root. The files under
 * test live in dir, and root serves as the outside, where a write that followed a link would show.
 * Names lists what dir holds, so a temporary left behind makes the comparison fail.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Paths.h"

using namespace Engine;
namespace fs = std::filesystem;

namespace {

class PathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time apart. The folder is still
    // cleared first, since an earlier run may have had the same id.
    root = fs::temp_directory_path() / ("veltrane-paths-" + std::to_string(::getpid()));
    fs::remove_all(root);
    dir = root / "user";
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(root); }

  static void Write(const fs::path& p, const std::string& s) { std::ofstream(p, std::ios::binary) << s; }
  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::set<std::string> Names() const {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.insert(e.path().filename().string());
    return out;
  }
  // The id of a process that has ended.
  static pid_t GonePid() {
    pid_t child = ::fork();
    // _exit skips the exit handlers and stream flushing that the child inherited from the test
    // process, so no test output is written twice.
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    // The child has been waited for by now. Until then an ended process still holds its id and
    // would look alive to a check by id.
    return child;
  }

  fs::path root, dir;
};

TEST_F(PathsTest, AnAtomicWriteNeverGoesThroughALinkPlantedBesideTheFile) {
  const fs::path file = dir / "publisher-account.json";
  const fs::path outside = root / "outside.json";
  const std::string pid = std::to_string(::getpid());
  struct Case {
    const char* what;
    fs::path link;  // planted, pointing outside
    bool outsideExists;
  };
  const std::vector<Case> cases = {
      {"a link at this process's temporary name", fs::path(file.string() + ".tmp" + pid), true},
      {"a dangling link at this process's temporary name", fs::path(file.string() + ".tmp" + pid), false},
      {"a link in place of the file itself", file, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(outside);
    if (c.outsideExists) Write(outside, "outside");
    // The first argument is the target and the second the link. In the dangling case the target
    // does not exist, so a write through the link would create it.
    fs::create_symlink(outside, c.link);
    ASSERT_TRUE(WriteFileAtomic(file, std::string("new")));
    // symlink_status looks at the entry itself. A plain status call would follow the link and
    // could never report one.
    EXPECT_FALSE(fs::is_symlink(fs::symlink_status(file))) << "the file is a file of the folder";
    EXPECT_EQ(Read(file), "new");
    EXPECT_EQ(fs::exists(outside), c.outsideExists) << "nothing is made outside the folder";
    if (c.outsideExists) EXPECT_EQ(Read(outside), "outside");
    // A link planted at the temporary name is left where it was, so two names are expected. In the
    // last case the link was the file itself and has been replaced, which leaves one.
    std::set<std::string> expected = {file.filename().string()};
    if (c.link != file) expected.insert(c.link.filename().string());
    EXPECT_EQ(Names(), expected) << "no temporary stays behind";
    fs::remove(c.link);
    fs::remove(file);
  }
}

TEST_F(PathsTest, AFailedWriteSaysWhyWhenAskedAndLeavesNoTemporary) {
  fs::create_directories(dir / "sdk");
  const fs::path file = dir / "sdk" / "publisher-account.json";
  // A regular file cannot be renamed over a folder, so the write has to fail.
  fs::create_directories(file);  // a folder where the file should be
  std::string why;
  EXPECT_FALSE(WriteFileAtomic(file, std::string("x"), &why));
  EXPECT_NE(why.find(file.string()), std::string::npos) << why;
  // Counts the entries beside the target: the folder itself is the one, and a leftover temporary
  // would make it two.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "sdk"), fs::directory_iterator()), 1)
      << "only the folder that stood in the way";
}

// A writer of its own bytes: what it wrote replaces the file; where it fails, the file keeps what it
// held, no temporary stays, and the writer's reason is told.
TEST_F(PathsTest, AWriterOfItsOwnBytesReplacesTheFileOnlyWhenItSucceeds) {
  const fs::path file = dir / "screenshot.png";
  Write(file, "old");
  std::string why;
  EXPECT_FALSE(WriteFileAtomicWith(
      file,
      [](int fd, std::string& failure) {
        // Really puts bytes out before failing, so the test shows that a partial write does not
        // reach the file under its own name.
        EXPECT_EQ(::write(fd, "half", 4), 4);
        failure = "the encoder gave up";
        return false;
      },
      &why));
  EXPECT_NE(why.find("the encoder gave up"), std::string::npos) << why;
  EXPECT_EQ(Read(file), "old");
  EXPECT_EQ(Names(), std::set<std::string>{"screenshot.png"});
  ASSERT_TRUE(WriteFileAtomicWith(file, [](int fd, std::string&) { return ::write(fd, "new", 3) == 3; }));
  EXPECT_EQ(Read(file), "new");
  EXPECT_EQ(Names(), std::set<std::string>{"screenshot.png"});
}

TEST_F(PathsTest, AStartRemovesOnlyTheTemporariesOfProcessesThatAreGone) {
  const fs::path file = dir / "publisher-scores.json";
  Write(file, "kept");
  const std::string gone = std::to_string(GonePid());
  // The parent process stands for another program that is still running.
  const std::string alive = std::to_string(::getppid());
  const std::string self = std::to_string(::getpid());
  const std::string name = file.filename().string();
  // The process id follows ".tmp", either at the end of the name or before a dash. Bearing this
  // process's own id does not save a leftover.
  const std::vector<std::string> stale = {
      name + ".tmp" + gone,                  // the older form
      name + ".tmp" + gone + "-0badc0de-3",  //
      name + ".tmp" + self + "-0badc0de-1",  // an earlier process that had this one's id
  };
  // Each name misses the rule in one way: a living owner, another file's name, or something after
  // ".tmp" that is not the id of a process followed by the end or a dash.
  const std::vector<std::string> kept = {
      name + ".tmp" + alive + "-0badc0de-1",  // another game writing now
      "prefs.txt.tmp" + gone,                 // another file's
      name + ".tmpx" + gone,                  //
      name + ".tmp" + gone + "x",             //
      name + ".tmp0",                         //
  };
  for (const std::string& n : stale) Write(dir / n, "half");
  for (const std::string& n : kept) Write(dir / n, "half");
  // A check that follows links would find nothing here, so the leftover has to be recognised by
  // the link itself.
  fs::create_symlink(root / "nowhere", dir / (name + ".tmp" + gone + "-link-1"));
  fs::create_directories(dir / (name + ".tmp" + gone + "-dir-1"));

  // Three stale files and the dangling link. The folder is not counted and stays, although its
  // name fits.
  EXPECT_EQ(RemoveStaleTemporaries(file), 4);
  std::set<std::string> expected(kept.begin(), kept.end());
  expected.insert(name);
  expected.insert(name + ".tmp" + gone + "-dir-1");
  EXPECT_EQ(Names(), expected);
  EXPECT_EQ(Read(file), "kept");

  // A write of this process leaves nothing that the next start would take for its own.
  ASSERT_TRUE(WriteFileAtomic(file, std::string("again")));
  EXPECT_EQ(RemoveStaleTemporaries(file), 0);
}

TEST_F(PathsTest, AFileKeptAsideNeverReplacesOneKeptEarlier) {
  const fs::path file = dir / "publisher-scores.json";
  Write(file, "first");
  // The file is moved, not copied, so the name is free for the next Write. The first one kept gets
  // no number and the second gets 2.
  EXPECT_EQ(KeepAside(file), fs::path(file.string() + ".unreadable"));
  Write(file, "second");
  EXPECT_EQ(KeepAside(file), fs::path(file.string() + ".unreadable2"));
  EXPECT_FALSE(fs::exists(file));
  EXPECT_EQ(Read(file.string() + ".unreadable"), "first");
  EXPECT_EQ(Read(file.string() + ".unreadable2"), "second");
  // An empty path means that nothing was moved.
  EXPECT_EQ(KeepAside(file), fs::path()) << "nothing there";
  fs::create_directories(file);
  EXPECT_EQ(KeepAside(file), fs::path()) << "only files are moved";
  EXPECT_TRUE(fs::is_directory(file));
}

}  // namespace
