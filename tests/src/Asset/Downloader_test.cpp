/*
 * Runs Downloader::Init against a local HTTP server and checks what it leaves behind. An update
 * asks for the version file, then the server's catalogue, then the bundles that need replacing.
 * Tests set up the packaged catalogue, the update copy and the server's content first, then
 * RunInit drives the app until the task ends. They judge the result code, the number of requests,
 * the files on disk, the log and the progress reports. The downloader instance, the paths and the
 * preferences are shared by the whole process, so the fixture points them at a fresh folder for
 * each test.
 */
#include "Asset/Downloader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "Asset/CRC.h"
#include "Asset/Config.h"
#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Prefs.h"
#include "engine/net/LocalHttpServer.h"

using Veltrane::Asset::CRC;
using Veltrane::Asset::Downloader;
using VeltraneTest::Hit;
using VeltraneTest::LocalHttpServer;
using VeltraneTest::Reply;
using VeltraneTest::RunUntilDone;
namespace Config = Veltrane::Asset::Config;
namespace fs = std::filesystem;
using Result = Downloader::Result;

namespace {

constexpr int64_t FrameNanos = 16666667;  // the headless runner's fixed step

// A file that cannot be opened reads as an empty string, so callers that must tell missing from
// empty also check Files or fs::exists.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteAll(const fs::path& p, const std::string& s) {
  fs::create_directories(p.parent_path());
  // The stream is a temporary, so the file is flushed and closed by the end of this statement and
  // Init can read it straight away.
  std::ofstream(p, std::ios::binary) << s;
}

std::string Content(const std::string& name, int variant, size_t size = 3000) {
  std::string s(size, '\0');
  // The bytes are reproducible, and a different variant changes the CRC without changing the size.
  // The name counts only by its length: the first byte of Content("a", 1) is 0 + 7 + 13 = 20, and
  // it would be the same for "b".
  for (size_t i = 0; i < size; ++i) s[i] = static_cast<char>((i * 31 + name.size() * 7 + variant * 13) & 0xFF);
  return s;
}

uint32_t Crc(const std::string& s) { return CRC::Checksum({reinterpret_cast<const uint8_t*>(s.data()), s.size()}); }

// A catalogue listing the given bundles (name -> content) with their real sizes and CRCs, and one
// asset per bundle.
Config::Data Catalogue(int version, const std::map<std::string, std::string>& bundles) {
  Config::Data d;
  d.VersionCode = version;
  d.BundleArray.emplace();
  d.AssetArray.emplace();
  // Size and CRC come from the content, so a catalogue matches its files until a test deliberately
  // spoils one of them. The asset key is the hash of the full project path, while the record keeps
  // just the part from "Res/" on.
  for (const auto& [name, content] : bundles) {
    (*d.BundleArray)[name] = {name, Crc(content), static_cast<int32_t>(content.size()),
                              std::vector<std::string>{"Res/" + name + ".png"}};
    (*d.AssetArray)[CRC::PathKey("Assets/Pellmont/Res/" + name + ".png")] = {"Res/" + name + ".png", name,
                                                                             std::vector<std::string>{}};
  }
  return d;
}

std::string Bytes(const Config::Data& d) {
  std::vector<uint8_t> b = Config::Write(d);
  return std::string(b.begin(), b.end());
}

// Every file below a folder, as relative paths.
std::vector<std::string> Files(const fs::path& dir) {
  std::vector<std::string> out;
  std::error_code ec;
  // With the error_code overload a missing folder gives an empty list instead of an exception,
  // which suits tests where the update copy may not exist.
  for (const auto& e : fs::recursive_directory_iterator(dir, ec)) {
    if (e.is_regular_file()) out.push_back(fs::relative(e.path(), dir).string());
  }
  // Directory order is unspecified, so the list is sorted before tests compare it with a fixed
  // one.
  std::sort(out.begin(), out.end());
  return out;
}

class DownloaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.Ok());
    root = fs::temp_directory_path() / ("veltrane-update-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "user");
    fs::create_directories(root / "package");
    Engine::Paths::SetUserDir(root / "user");
    Engine::Paths::SetPackagedDir(root / "package");
    // Reload comes after SetUserDir, so that preferences are read from this test's empty folder
    // and not carried over from an earlier test.
    Engine::Prefs::Reload();
    d = Downloader::Instance();
    d->networkOptions.connectTimeoutMs = 2000;
    // A short stall limit keeps the stalled-connection case quick, since that limit runs in real
    // time.
    d->networkOptions.stallTimeoutMs = 300;
    server.TrackClock(app);
  }
  void TearDown() override {
    Engine::Paths::Reset();
    // The paths are reset first, so this reload no longer reads the test's prefs.txt.
    Engine::Prefs::Reload();
    fs::remove_all(root);
  }

  // SetUp does not create this folder, so its existence after a run shows whether an update copy
  // was installed or left.
  fs::path UpdateDir() const { return root / "user" / "bundles"; }

  // Writes the packaged catalogue alone; a test that needs a packaged bundle file as well adds it
  // with WriteAll.
  void Package(const Config::Data& catalogue) {
    ASSERT_TRUE(Config::WriteFile(root / "package" / "bundles" / "config.bin", catalogue));
  }
  // An update copy: its catalogue and the files of the bundles given.
  void InstallUpdateCopy(const Config::Data& catalogue, const std::map<std::string, std::string>& files) {
    ASSERT_TRUE(Config::WriteFile(UpdateDir() / "config.bin", catalogue));
    // The files need not match the catalogue: tests pass other content, or leave a bundle out, to
    // imitate damage.
    for (const auto& [name, content] : files) WriteAll(UpdateDir() / name, content);
  }
  void Publish(int version, const Config::Data& catalogue, const std::map<std::string, std::string>& bundles) {
    server.Serve("/Android/version.json", "{\"version\": " + std::to_string(version) + ", \"releaseNotes\": [\"新\"]}");
    server.Serve(BundleUrl(version, "config.bin"), Bytes(catalogue));
    // Bundles listed in the catalogue but left out of `bundles` are not served, which is how a
    // test says that it expects no request for them.
    for (const auto& [name, content] : bundles) server.Serve(BundleUrl(version, name), content);
  }
  static std::string BundleUrl(int version, const std::string& name) {
    return "/Android/" + std::to_string(version) + "/bundles/" + name;
  }

  // An Init refused before it touches anything: E_Failure at once with an error line naming
  // `reason`, no request, and the update copy (`before`) as it was, not even wiped.
  void ExpectRefusedAtOnce(const char* reason, const std::vector<std::string>& before) {
    Engine::LogCapture log;
    Engine::Task<Result> task = d->Init(server.BaseUrl(), nullptr);
    // No frame has been run at this point, so the refusal must happen inside the Init call itself.
    // The hit count below is absolute, so this helper belongs before the first request of a test.
    ASSERT_TRUE(task.IsCompleted()) << "refused at once";
    EXPECT_EQ(task.Result(), Result::E_Failure);
    EXPECT_TRUE(log.Contains(reason, Engine::LogLevel::Error));
    EXPECT_EQ(server.Hits().size(), 0u);
    EXPECT_EQ(Files(UpdateDir()), before);
  }

  Result RunInit() {
    // Tests that loop over cases call RunInit repeatedly, so reports from the previous run must go
    // first.
    progress.clear();
    Engine::Task<Result> task =
        d->Init(server.BaseUrl(), [this](float done, float total) { progress.emplace_back(done, total); });
    EXPECT_TRUE(RunUntilDone(app, task));
    // The default of -1 tells a missing flag from a stored 0, so even a run that finds nothing to
    // do must leave an explicit 0.
    EXPECT_EQ(Engine::Prefs::GetInt("DownloadFlag", -1), 0) << "the flag is cleared when the update ends";
    // E_None is only a filler for a task that did not finish; the check on RunUntilDone has
    // already failed the test by then.
    return task.IsCompleted() ? task.Result() : Result::E_None;
  }

  // The app is declared before the server, so it is destroyed after the server that was given it
  // in SetUp.
  Engine::App app;
  LocalHttpServer server;
  fs::path root;
  Downloader* d = nullptr;
  std::vector<std::pair<float, float>> progress;
};

TEST(DownloaderRulesTest, AddressesNamesAndTheVersionFile) {
  Downloader* d = Downloader::Instance();
  d->downloadURL = "http://127.0.0.1:8";
  EXPECT_EQ(d->GetActiveVersionURL(), "http://127.0.0.1:8/Android/version.json");
  EXPECT_EQ(d->GetServerFileURL(12, "bundles/config.bin"), "http://127.0.0.1:8/Android/12/bundles/config.bin");
  EXPECT_TRUE(d->isDownload());

  for (const char* ok : {"prefabs", "ui_图集.bundle", ".hidden", "a.b.c"})
    EXPECT_TRUE(Downloader::IsPlainFileName(ok)) << ok;
  // Refuses path parts, both kinds of slash, two dots anywhere in the name, and the updater's own
  // file names, with "CONFIG.BIN" showing that case does not matter. The name with a NUL needs its
  // length of 3, because a plain literal would end at "a".
  for (const std::string& bad :
       std::vector<std::string>{"", ".", "..", "../x", "a/b", "a\\b", "/abs", "x..y", "CONFIG.BIN", "config_temp.bin",
                                "a.download", std::string("a\0b", 3)}) {
    EXPECT_FALSE(Downloader::IsPlainFileName(bad)) << bad;
  }

  struct Case {
    std::string text;
    bool ok;
    int version;
  };
  // 4294967296 is 2^32 and would turn into version 0 if cut to 32 bits. Unknown members are
  // accepted, but the last text is refused for its 100 nested arrays although it is well-formed
  // JSON.
  const Case cases[] = {
      {R"({"version": 5, "releaseNotes": ["一", "二"]})", true, 5},
      {R"({"version": -2})", true, -2},
      {R"({"version": 3, "releaseNotes": null, "extra": {}})", true, 3},
      {R"({"version": "5"})", false, 0},
      {R"({"version": 5.5})", false, 0},
      {R"({"version": 4294967296})", false, 0},
      {R"({"releaseNotes": []})", false, 0},
      {R"({"version": 1, "releaseNotes": [1]})", false, 0},
      {R"({"version": 1, "releaseNotes": "x"})", false, 0},
      {R"([1])", false, 0},
      {R"({"version": 1)", false, 0},
      {"", false, 0},
      {"{\"version\": 1, \"x\": " + std::string(100, '[') + std::string(100, ']') + "}", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Engine::LogCapture log;
    std::optional<Downloader::VersionInfo> info = Downloader::ParseVersionInfo(c.text);
    // This has to be an ASSERT, because the next line dereferences the value when one is expected.
    ASSERT_EQ(info.has_value(), c.ok);
    if (c.ok) EXPECT_EQ(info->version, c.version);
    EXPECT_EQ(log.CountLevel(Engine::LogLevel::Error), c.ok ? 0 : 1);
  }
  EXPECT_EQ(Downloader::ParseVersionInfo(cases[0].text)->releaseNotes, (std::vector<std::string>{"一", "二"}));
}

TEST_F(DownloaderTest, AnEqualVersionTakesOneRequestAndTouchesNothing) {
  Package(Catalogue(3, {{"a", Content("a", 0)}}));
  // The server's bundle differs from the packaged one on purpose: with equal versions and no
  // update copy, the catalogue is not even requested.
  Publish(3, Catalogue(3, {{"a", Content("a", 1)}}), {{"a", Content("a", 1)}});
  EXPECT_EQ(RunInit(), Result::E_None);
  ASSERT_EQ(server.Hits().size(), 1u);
  EXPECT_EQ(server.Hits()[0].path, "/Android/version.json");
  EXPECT_FALSE(fs::exists(UpdateDir()));
  EXPECT_TRUE(progress.empty());
}

TEST_F(DownloaderTest, DownloadsChangedAndNewBundlesAndDeletesRemovedOnes) {
  // There is one bundle for each outcome: "a" stays the same, "b" changes content and size, "c" is
  // new, and "gone" is missing from the new catalogue.
  const std::string a = Content("a", 0), b1 = Content("b", 1), b2 = Content("b", 2, 5000), c = Content("c", 0, 700);
  Package(Catalogue(1, {{"a", a}}));
  InstallUpdateCopy(Catalogue(1, {{"a", a}, {"b", b1}, {"gone", "old"}}), {{"a", a}, {"b", b1}, {"gone", "old"}});
  const Config::Data remote = Catalogue(2, {{"a", a}, {"b", b2}, {"c", c}});
  Publish(2, remote, {{"a", a}, {"b", b2}, {"c", c}});

  EXPECT_EQ(RunInit(), Result::E_Success);
  EXPECT_EQ(server.HitCount(BundleUrl(2, "a")), 0) << "an unchanged bundle is not downloaded";
  EXPECT_EQ(server.HitCount(BundleUrl(2, "b")), 1);
  EXPECT_EQ(server.HitCount(BundleUrl(2, "c")), 1);
  // The four requests are the version file, the catalogue, "b" and "c".
  EXPECT_EQ(server.Hits().size(), 4u);
  EXPECT_EQ(ReadAll(UpdateDir() / "b"), b2);
  EXPECT_EQ(ReadAll(UpdateDir() / "c"), c);
  EXPECT_EQ(Files(UpdateDir()), (std::vector<std::string>{"a", "b", "c", "config.bin"}))
      << "removed bundle deleted, no temporary file left";
  std::shared_ptr<Config::Data> installed = Config::ReadFile(UpdateDir() / "config.bin");
  ASSERT_TRUE(installed);
  EXPECT_EQ(*installed, remote);
  EXPECT_EQ(d->removeList, (std::vector<std::string>{"gone"}));
  // Progress counts bytes to download, not bundles or the size of the whole catalogue. With 5000
  // bytes for "b" and 700 for "c", the reports are (5000, 5700) and then (5700, 5700), one after
  // each finished bundle.
  const float total = static_cast<float>(b2.size() + c.size());
  EXPECT_EQ(progress, (std::vector<std::pair<float, float>>{{static_cast<float>(b2.size()), total}, {total, total}}));
}

TEST_F(DownloaderTest, WithNoLocalCatalogueEveryBundleIsDownloaded) {
  const std::string a = Content("a", 0), b = Content("b", 0);
  // There is neither a packaged catalogue nor an update copy, so no local version exists to
  // compare with and nothing can be listed for removal.
  Publish(4, Catalogue(4, {{"a", a}, {"b", b}}), {{"a", a}, {"b", b}});
  EXPECT_EQ(RunInit(), Result::E_Success);
  EXPECT_EQ(Files(UpdateDir()), (std::vector<std::string>{"a", "b", "config.bin"}));
  EXPECT_TRUE(d->removeList.empty());
}

TEST_F(DownloaderTest, RetriesWaitOneSecondOfGameTimeBetweenAttempts) {
  const std::string a = Content("a", 0);
  Publish(2, Catalogue(2, {{"a", a}}), {{"a", a}});
  // Scripted replies are used up in order before the served one takes over, so the version file
  // answers 500, 503 and then its real content.
  server.Script("/Android/version.json", {Reply{500, ""}, Reply{503, ""}});
  server.Script(BundleUrl(2, "a"), {Reply{404, ""}});
  EXPECT_EQ(RunInit(), Result::E_Success);

  std::vector<Hit> hits = server.Hits();
  ASSERT_EQ(hits.size(), 6u);  // 3 version files, the catalogue, the bundle twice
  const auto gap = [&](size_t i) { return hits[i].clockNanos - hits[i - 1].clockNanos; };
  // Hits 0 and 1 are the failed version requests and hit 4 is the failed bundle request, so the
  // waits show in the gaps before hits 1, 2 and 5. The upper bound leaves three frames, about 50
  // ms, for noticing the failure and sending the next request.
  for (size_t i : {1u, 2u, 5u}) {
    SCOPED_TRACE(hits[i].path);
    EXPECT_GE(gap(i), 1000000000) << "a failed attempt is followed by 1,000 ms of game time";
    EXPECT_LE(gap(i), 1000000000 + 3 * FrameNanos);
  }
  EXPECT_LT(gap(3), 10 * FrameNanos) << "no wait after a success";
}

TEST_F(DownloaderTest, AVersionFileThatCannotBeHadEndsTheUpdateAfterFiveAttempts) {
  Package(Catalogue(1, {{"a", Content("a", 0)}}));
  InstallUpdateCopy(Catalogue(1, {{"a", Content("a", 0)}}), {{"a", Content("a", 0)}});
  const std::vector<std::string> before = Files(UpdateDir());
  const std::string catalogueBefore = ReadAll(UpdateDir() / "config.bin");
  struct Case {
    const char* name;
    Reply reply;
  };
  // The oversized reply is well-formed JSON with a newer version, so its length of more than
  // 70,000 bytes is the reason it is refused.
  const Case cases[] = {
      {"404", Reply{404, "no"}},
      {"500", Reply{500, "oops"}},
      {"not JSON", Reply{200, "<html>"}},
      {"too large", Reply{200, "{\"version\": 2, \"releaseNotes\": [\"" + std::string(70000, 'x') + "\"]}"}},
      {"truncated", Reply{200, "{\"version\": 2}", Reply::Kind::Truncated}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.Serve("/Android/version.json", c.reply);
    // The server keeps its hits across the cases, so each case counts from here.
    const size_t hitsBefore = server.Hits().size();
    const int64_t start = Engine::Time::ScaledNanos();
    EXPECT_EQ(RunInit(), Result::E_Failure);
    EXPECT_EQ(server.Hits().size() - hitsBefore, 5u);
    // The fifth failure is followed by a wait too, which makes 5 x 1,000 ms = 5,000,000,000 ns of
    // game time before the result arrives.
    EXPECT_GE(Engine::Time::ScaledNanos() - start, 5000000000) << "five waits of 1,000 ms";
    EXPECT_EQ(Files(UpdateDir()), before);
    EXPECT_EQ(ReadAll(UpdateDir() / "config.bin"), catalogueBefore);
  }
}

TEST_F(DownloaderTest, ABundleThatFailsFiveTimesInterruptsAndClearsTheUpdateCopy) {
  const std::string a = Content("a", 0), b = Content("b", 0);
  InstallUpdateCopy(Catalogue(1, {{"a", a}}), {{"a", a}});
  Publish(2, Catalogue(2, {{"a", Content("a", 5)}, {"b", b}}), {{"a", Content("a", 5)}});
  server.Serve(BundleUrl(2, "b"), Reply{500, ""});
  // By now the new "a" has been stored while "b" is still missing, so the folder mixes two
  // versions and cannot be kept. That is the difference from E_Failure in the other tests, where
  // the update ends before any bundle is replaced and the copy stays.
  EXPECT_EQ(RunInit(), Result::E_Interrupted);
  EXPECT_EQ(server.HitCount(BundleUrl(2, "b")), 5);
  EXPECT_FALSE(fs::exists(UpdateDir())) << "the whole update copy is deleted";
  EXPECT_EQ(progress.size(), 1u) << "one report for the one bundle that arrived";
}

TEST_F(DownloaderTest, ASetFlagWipesTheUpdateCopyFirst) {
  Package(Catalogue(6, {{"a", Content("a", 0)}}));
  InstallUpdateCopy(Catalogue(5, {{"a", Content("a", 1)}}), {{"a", "half"}, {"stray", "x"}});
  // Imitates an update that was cut off halfway. The wipe must come before the local catalogue is
  // chosen: if version 5 of the copy were read first, the run would start a download instead of
  // returning E_None.
  Engine::Prefs::SetInt("DownloadFlag", 1);
  EXPECT_FALSE(Downloader::UpdateCopyUsable());
  Publish(6, Catalogue(6, {{"a", Content("a", 0)}}), {});
  // With the update copy gone the packaged catalogue (version 6) is the local one: nothing to do.
  EXPECT_EQ(RunInit(), Result::E_None);
  EXPECT_FALSE(fs::exists(UpdateDir()));
  EXPECT_TRUE(Downloader::UpdateCopyUsable());
  // Reloading drops the values held in memory, so the check below sees what was really stored.
  Engine::Prefs::Reload();
  EXPECT_EQ(Engine::Prefs::GetInt("DownloadFlag", -1), 0) << "the flag is saved";
}

TEST_F(DownloaderTest, AServerCatalogueWithAnUnsafeNameIsRefusedWholesale) {
  const std::string a = Content("a", 0);
  InstallUpdateCopy(Catalogue(1, {{"a", a}}), {{"a", a}});
  const std::vector<std::string> before = Files(UpdateDir());
  const std::string catalogueBefore = ReadAll(UpdateDir() / "config.bin");
  struct Case {
    const char* name;
    Config::Data catalogue;
  };
  std::vector<Case> cases;
  // Each bad name stands beside the valid bundle "ok", to show that one bad entry rejects the
  // whole catalogue instead of being skipped.
  for (const std::string& bad : std::vector<std::string>{"../evil", "../../../tmp/evil", "x/../../evil", "sub/x",
                                                         "a\\b", "config.bin", "x.download", std::string("a\0b", 3)}) {
    cases.push_back({"bundle name", Catalogue(2, {{"ok", a}, {bad, a}})});
  }
  // The map key stays "ok" and only the record's name changes, so checking the keys alone would
  // miss it.
  Config::Data renamed = Catalogue(2, {{"ok", a}});
  (*renamed.BundleArray)["ok"].Name = "../evil";
  cases.push_back({"key and name differ", renamed});
  Config::Data dependency = Catalogue(2, {{"ok", a}});
  (*dependency.AssetArray).begin()->second.Dependencies = std::vector<std::string>{"../x"};
  cases.push_back({"dependency", dependency});
  Config::Data empty = Catalogue(2, {{"ok", a}});
  (*empty.BundleArray)[""] = {"", 0, 0, std::nullopt};
  cases.push_back({"empty name", empty});
  Config::Data negative = Catalogue(2, {{"ok", a}});
  (*negative.BundleArray)["ok"].Size = -1;
  cases.push_back({"negative size", negative});
  Config::Data noAssets = Catalogue(2, {{"ok", a}});
  noAssets.AssetArray.reset();
  cases.push_back({"null asset map", noAssets});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.Serve("/Android/version.json", "{\"version\": 2}");
    server.Serve(BundleUrl(2, "config.bin"), Bytes(c.catalogue));
    server.Serve("/Android/2/bundles/ok", a);
    const size_t hitsBefore = server.Hits().size();
    Engine::LogCapture log;
    EXPECT_EQ(RunInit(), Result::E_Failure);
    EXPECT_TRUE(log.Contains("refused", Engine::LogLevel::Error));
    EXPECT_EQ(server.Hits().size() - hitsBefore, 2u) << "no bundle is requested";
    EXPECT_EQ(Files(UpdateDir()), before) << "nothing is written, the temporary catalogue is removed";
    EXPECT_EQ(ReadAll(UpdateDir() / "config.bin"), catalogueBefore);
    // Looks at the whole test folder, not just the update copy, so a file written one or two
    // levels up would show. The preferences and the lock file are the only additions a refused
    // update may leave.
    EXPECT_EQ(Files(root), (std::vector<std::string>{"user/bundles/a", "user/bundles/config.bin", "user/prefs.txt",
                                                     "user/update.lock"}));
  }
}

TEST_F(DownloaderTest, ARemoteCatalogueThatCannotBeDecodedFails) {
  const std::string a = Content("a", 0);
  InstallUpdateCopy(Catalogue(1, {{"a", a}}), {{"a", a}});
  const std::vector<std::string> before = Files(UpdateDir());
  Publish(2, Catalogue(2, {{"a", a}}), {});
  std::string bad = Bytes(Catalogue(2, {{"a", a}}));
  // The cut leaves a proper prefix of a catalogue, which Config::Read refuses.
  bad.resize(bad.size() - 3);
  server.Serve(BundleUrl(2, "config.bin"), bad);
  EXPECT_EQ(RunInit(), Result::E_Failure);
  EXPECT_EQ(Files(UpdateDir()), before);

  server.Serve(BundleUrl(2, "config.bin"), Reply{404, ""});
  EXPECT_EQ(RunInit(), Result::E_Failure);
  // The undecodable catalogue arrived complete and is not asked for again, hence one request; the
  // 404 counts as a failed attempt and is tried five times.
  EXPECT_EQ(server.HitCount(BundleUrl(2, "config.bin")), 1 + 5);
  EXPECT_EQ(Files(UpdateDir()), before);
}

TEST_F(DownloaderTest, BadBundleRepliesCountAsFailedAttempts) {
  const std::string a = Content("a", 0, 4000);
  std::string wrongCrc = a;
  // Flipping one bit keeps the size at 4000, so only the CRC can give the file away.
  wrongCrc[100] ^= 1;
  struct Case {
    const char* name;
    Reply first;
  };
  const Case cases[] = {
      {"longer than its size", Reply{200, a + "tail"}},
      {"shorter than its size", Reply{200, a.substr(0, 3999)}},
      {"wrong CRC", Reply{200, wrongCrc}},
      {"truncated body", Reply{200, a, Reply::Kind::Truncated}},
      {"404", Reply{404, ""}},
      {"500", Reply{500, ""}},
      {"stalled connection", Reply{200, a, Reply::Kind::Stall}},
  };
  Publish(2, Catalogue(2, {{"a", a}}), {{"a", a}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous case installed version 2, so without this the next run would find an intact
    // copy and request no bundle.
    fs::remove_all(UpdateDir());
    server.Script(BundleUrl(2, "a"), {c.first});
    const int hitsBefore = server.HitCount(BundleUrl(2, "a"));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(RunInit(), Result::E_Success);
    // This limit is in real time, unlike the retry wait, and it shows that a stalled connection is
    // given up after its short timeout.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
    EXPECT_EQ(server.HitCount(BundleUrl(2, "a")) - hitsBefore, 2);
    EXPECT_EQ(ReadAll(UpdateDir() / "a"), a);
    EXPECT_EQ(Files(UpdateDir()), (std::vector<std::string>{"a", "config.bin"}));
  }
}

TEST_F(DownloaderTest, AnEqualVersionRepairsDamagedBundlesOfTheUpdateCopy) {
  const std::string a = Content("a", 0), b = Content("b", 0, 4000);
  const Config::Data catalogue = Catalogue(3, {{"a", a}, {"b", b}});
  // The packaged "a" has other content than version 3 asks for, so it cannot stand in when the
  // update copy's file is missing.
  Package(Catalogue(1, {{"a", Content("a", 9)}}));
  WriteAll(root / "package" / "bundles" / "a", Content("a", 9));
  Publish(3, catalogue, {{"a", a}, {"b", b}});
  std::string changed = a;
  changed[10] ^= 1;
  struct Case {
    const char* what;
    std::map<std::string, std::string> files;  // the update copy's bundle files
    Result result;
    int requests;
  };
  // One request is the version file alone. Three are the version file, the catalogue and one
  // damaged bundle, and four mean that both bundles are fetched. The changed byte keeps the
  // length, so comparing sizes would not find it.
  const std::vector<Case> cases = {
      {"intact", {{"a", a}, {"b", b}}, Result::E_None, 1},
      {"cut short", {{"a", a.substr(0, 100)}, {"b", b}}, Result::E_Success, 3},
      {"emptied", {{"a", ""}, {"b", b}}, Result::E_Success, 3},
      {"a byte changed", {{"a", changed}, {"b", b}}, Result::E_Success, 3},
      {"missing (the packaged file is another version)", {{"b", b}}, Result::E_Success, 3},
      {"both damaged", {{"a", "x"}, {"b", "y"}}, Result::E_Success, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(UpdateDir());
    InstallUpdateCopy(catalogue, c.files);
    const size_t before = server.Hits().size();
    EXPECT_EQ(RunInit(), c.result);
    EXPECT_EQ(server.Hits().size() - before, static_cast<size_t>(c.requests)) << "only the damaged bundles";
    EXPECT_EQ(Files(UpdateDir()), (std::vector<std::string>{"a", "b", "config.bin"}));
    EXPECT_EQ(ReadAll(UpdateDir() / "a"), a);
    EXPECT_EQ(ReadAll(UpdateDir() / "b"), b);
  }
}

TEST_F(DownloaderTest, StaleFilesBesideAnUnreadableCatalogueDoNotStayBesideTheNewOne) {
  const std::string a = Content("a", 0), c = Content("c", 0);
  Package(Catalogue(1, {{"a", a}}));
  WriteAll(root / "package" / "bundles" / "a", a);
  const Config::Data remote = Catalogue(2, {{"a", a}, {"c", c}});
  Publish(2, remote, {{"a", a}, {"c", c}});
  // Without a readable catalogue in the update folder the packaged one is the local one, and it
  // already lists the current "a". Going by the catalogues alone, just "c" would be fetched and
  // the stale "a" would remain in place.
  for (const char* catalogue : {"garbage", ""}) {
    SCOPED_TRACE(*catalogue ? "unreadable catalogue" : "no catalogue");
    fs::remove_all(UpdateDir());
    WriteAll(UpdateDir() / "a", "stale a");  // the packaged "a" is current; this one is not
    WriteAll(UpdateDir() / "old", "stale, and in no catalogue");
    if (*catalogue) WriteAll(UpdateDir() / "config.bin", catalogue);
    EXPECT_EQ(RunInit(), Result::E_Success);
    EXPECT_EQ(Files(UpdateDir()), (std::vector<std::string>{"a", "c", "config.bin"}));
    EXPECT_EQ(ReadAll(UpdateDir() / "a"), a) << "the stale file is replaced, not read beside the new catalogue";
    std::shared_ptr<Config::Data> installed = Config::ReadFile(UpdateDir() / "config.bin");
    ASSERT_TRUE(installed);
    EXPECT_EQ(*installed, remote);
  }
}

TEST_F(DownloaderTest, AnUpdateThatCannotStoreItsGuardDoesNotStart) {
  const std::string a = Content("a", 0);
  InstallUpdateCopy(Catalogue(1, {{"a", a}}), {{"a", a}});
  Publish(2, Catalogue(2, {{"a", Content("a", 1)}}), {{"a", Content("a", 1)}});
  const std::vector<std::string> before = Files(UpdateDir());
  // prefs.txt cannot be replaced: a folder stands in its place.
  fs::create_directories(root / "user" / "prefs.txt" / "x");
  for (bool alreadySet : {false, true}) {
    SCOPED_TRACE(alreadySet ? "the flag was set" : "the flag was clear");
    // Nothing can be saved in this test, so reloading takes the preferences back to having no flag
    // before each round.
    Engine::Prefs::Reload();
    if (alreadySet) Engine::Prefs::SetInt("DownloadFlag", 1);
    ExpectRefusedAtOnce("cannot be stored", before);
    // A refused update must also undo its change in memory: a flag that was absent is absent
    // again, not left as 0 or 1.
    EXPECT_EQ(Engine::Prefs::HasKey("DownloadFlag"), alreadySet);
    EXPECT_EQ(Engine::Prefs::GetInt("DownloadFlag", 0), alreadySet ? 1 : 0);
  }
}

TEST_F(DownloaderTest, OneUpdaterPerFolder) {
  const std::string a = Content("a", 0);
  InstallUpdateCopy(Catalogue(1, {{"a", a}}), {{"a", a}});
  Publish(2, Catalogue(2, {{"a", Content("a", 1)}}), {{"a", Content("a", 1)}});
  Engine::Prefs::SetInt("DownloadFlag", 1);  // the first updater's guard, as another process stored it
  ASSERT_TRUE(Engine::Prefs::Save());
  const std::vector<std::string> before = Files(UpdateDir());
  {
    // Another updater holds the folder (an opening of its own, as another process has).
    int other = ::open((root / "user" / Downloader::LockFileName).c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(other, 0);
    // flock belongs to the opening of the file, not to the process, so this second descriptor
    // conflicts with the downloader's own just as another process's would.
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    // The set flag would normally cause a wipe. The lock must therefore be tried first, or this
    // updater would delete files that the other one is still writing.
    ExpectRefusedAtOnce("another update is running", before);
    Engine::Prefs::Reload();
    EXPECT_EQ(Engine::Prefs::GetInt("DownloadFlag", 0), 1) << "nor its guard cleared";
    ::close(other);
  }
  EXPECT_EQ(RunInit(), Result::E_Success) << "once the folder is free";
}

TEST_F(DownloaderTest, TheFolderLockIsNeverTakenThroughALink) {
  const std::string a = Content("a", 0);
  InstallUpdateCopy(Catalogue(1, {{"a", a}}), {{"a", a}});
  Publish(2, Catalogue(2, {{"a", Content("a", 1)}}), {{"a", Content("a", 1)}});
  const std::vector<std::string> before = Files(UpdateDir());
  const fs::path lock = root / "user" / Downloader::LockFileName;
  const fs::path outside = root / "outside.lock";
  for (bool dangling : {true, false}) {
    SCOPED_TRACE(dangling ? "a dangling link" : "a link to a file outside");
    fs::remove(outside);
    if (!dangling) WriteAll(outside, "");
    // Opening with O_CREAT through a dangling link would create its target, and through a valid
    // link it would lock a file outside the folder. Both rounds expect the open itself to fail.
    fs::create_symlink(outside, lock);
    ExpectRefusedAtOnce("cannot open", before);
    EXPECT_EQ(fs::exists(outside), !dangling) << "nothing is made outside the folder";
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(lock)));
    // Removes the link and not its target, which leaves the name free for the next round and for
    // the plain lock file of the last run.
    fs::remove(lock);
  }
  EXPECT_EQ(RunInit(), Result::E_Success) << "with a plain lock file";
}

TEST_F(DownloaderTest, ADrippingServerCannotHoldARequestPastItsDeadline) {
  // A byte every 20 ms never stalls; the deadline (a floor of 300 ms here, the size adding
  // nearly nothing at this rate) ends each attempt.
  d->networkOptions.deadlineFloorMs = 300;
  // At 2^30 bytes per second, 2000 bytes add about 2 microseconds, so the deadline stays at its
  // floor. The whole body would take about 40 seconds to drip through.
  d->networkOptions.minBytesPerSecond = int64_t{1} << 30;
  const std::string a = Content("a", 0, 2000);
  struct Case {
    const char* what;
    std::string path;
    Reply reply;
    Result result;
  };
  const std::vector<Case> cases = {
      {"version file", "/Android/version.json",
       Reply{200, std::string(2000, ' ') + "{\"version\": 2}", Reply::Kind::Drip}, Result::E_Failure},
      {"bundle", BundleUrl(2, "a"), Reply{200, a, Reply::Kind::Drip}, Result::E_Interrupted},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Publishing again restores the good replies, so that just the one path under test is slow in
    // each case.
    Publish(2, Catalogue(2, {{"a", a}}), {{"a", a}});
    server.Serve(c.path, c.reply);
    Engine::LogCapture log;
    const int before = server.HitCount(c.path);
    EXPECT_EQ(RunInit(), c.result);
    EXPECT_EQ(server.HitCount(c.path) - before, 5);
    EXPECT_EQ(log.Count("deadline of 300 ms", Engine::LogLevel::Warning), 5);
  }
}

TEST_F(DownloaderTest, ACatalogueAskingForMoreThanACapOrTheFreeSpaceIsRefusedBeforeAnyDownload) {
  const std::string a = Content("a", 0);
  InstallUpdateCopy(Catalogue(1, {{"a", a}}), {{"a", a}});
  const std::vector<std::string> before = Files(UpdateDir());
  Config::Data huge = Catalogue(2, {});
  // The sizes add up to 20,000 x 2,147,483,647 = 42,949,672,940,000 bytes, far beyond 32 bits, so
  // the sum has to be kept in a wider type.
  for (int i = 0; i < 20000; ++i) {
    const std::string name = "b" + std::to_string(i);
    (*huge.BundleArray)[name] = {name, 1, std::numeric_limits<int32_t>::max(), std::vector<std::string>{}};
  }
  struct Case {
    const char* what;
    Config::Data catalogue;
    std::optional<int64_t> free;
    const char* reason;
  };
  // The first case gives no figure for the free space, so the cap must refuse it without one. The
  // second needs 3000 + 3000 = 6000 bytes with 5999 free, one byte short.
  const std::vector<Case> cases = {
      {"2 GiB for each of 20,000 bundles", huge, std::nullopt, "more than the"},
      {"more than the folder has free", Catalogue(2, {{"a", Content("a", 1)}, {"c", Content("c", 1)}}), 5999,
       "6000 bytes to download, 5999 free"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    server.Serve("/Android/version.json", "{\"version\": 2}");
    server.Serve(BundleUrl(2, "config.bin"), Bytes(c.catalogue));
    const size_t hitsBefore = server.Hits().size();
    // The value is copied into the function because the downloader instance outlives this case.
    d->limits.availableBytes = [free = c.free] { return free; };
    Engine::LogCapture log;
    EXPECT_EQ(RunInit(), Result::E_Failure);
    EXPECT_TRUE(log.Contains(c.reason, Engine::LogLevel::Error));
    EXPECT_EQ(server.Hits().size() - hitsBefore, 2u) << "the version file and the catalogue, no bundle";
    EXPECT_EQ(Files(UpdateDir()), before);
  }
}

TEST_F(DownloaderTest, ASecondInitWhileOneRunsIsRefused) {
  Publish(2, Catalogue(2, {}), {});
  Engine::Task<Result> first = d->Init(server.BaseUrl(), nullptr);
  Engine::Task<Result> second = d->Init(server.BaseUrl(), nullptr);
  // The second call must be refused before any frame runs, and without disturbing the first. The
  // first then succeeds on an empty catalogue, since an update with no bundles still counts as
  // one.
  ASSERT_TRUE(second.IsCompleted());
  EXPECT_EQ(second.Result(), Result::E_Failure);
  ASSERT_TRUE(RunUntilDone(app, first));
  EXPECT_EQ(first.Result(), Result::E_Success);
}

}  // namespace
