/*
 * Drives AssetBundle from outside, through bundles built in memory or written to a temporary
 * folder. The fixture registers two asset types, and the text decoder counts its runs in a shared
 * counter, so a test can tell a cached answer from a fresh decode. Asynchronous requests go
 * through Await, which needs the fixture's App to finish them. Bundles opened by a test are
 * visible through static calls of AssetBundle, so TearDown closes them before the next test looks.
 * Failures are judged by null results together with the error lines caught by LogCapture.
 */
#include "engine/asset/AssetBundle.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <atomic>
#include <filesystem>
#include <string>

#include "engine/app/App.h"
#include "engine/asset/AssetTypes.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "support/Workers.h"

using namespace Engine;
namespace fs = std::filesystem;

namespace {

// The release callback given in SetUp sets released, so a test that still holds the pointer can
// see that the bundle let the object go.
struct TextAsset {
  std::string text;
  bool released = false;
};
struct OtherAsset {};

// Atomic because an asynchronous load can decode on a worker while the test reads the count on its
// own thread.
std::atomic<int> decodes{0};

std::vector<uint8_t> Bytes(std::string_view s) { return std::vector<uint8_t>(s.begin(), s.end()); }

class AssetBundleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    decodes = 0;
    AssetTypes::Register<TextAsset>(
        "text", "text",
        [](std::span<const uint8_t> b, const std::string& name) -> std::shared_ptr<TextAsset> {
          // Counted before the bytes are judged, so a decode that fails counts as well.
          ++decodes;
          // A leading '!' marks text that must fail to decode. The empty test has to come first,
          // because indexing an empty span is undefined.
          if (!b.empty() && b[0] == '!') {
            Log::Error("bad text " + name);
            return nullptr;
          }
          return std::make_shared<TextAsset>(TextAsset{std::string(b.begin(), b.end())});
        },
        nullptr, [](TextAsset& t) { t.released = true; });
    AssetTypes::Register<OtherAsset>(
        "other", "other", [](std::span<const uint8_t>, const std::string&) { return std::make_shared<OtherAsset>(); });
    // The process id keeps test processes running side by side out of each other's folder. Tests
    // within one process reuse the name, which is why TearDown removes the folder.
    dir = fs::temp_directory_path() / ("veltrane_bundle_test_" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override {
    // Done before the folder goes, while app is still alive. A bundle left open would also break
    // the later tests that expect AllLoaded to be empty.
    AssetBundle::UnloadAllAssetBundles(true);
    // With an error code, remove_all reports a failed cleanup here and does not throw out of
    // TearDown.
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  // One entry that decodes, one that does not, and one of another kind, which is enough for each
  // failure the tests ask for.
  static std::vector<uint8_t> Sample() {
    BundleWriter w;
    w.Add("hello", "text", Bytes("hello world"));
    w.Add("bad", "text", Bytes("!"));
    w.Add("thing", "other", {});
    return *w.Build();
  }
  fs::path WriteSample(const std::string& name) {
    auto b = Sample();
    // EXPECT and not ASSERT, since the ASSERT macros return without a value and so fit only void
    // functions.
    EXPECT_TRUE(WriteFileAtomic(dir / name, b.data(), b.size()));
    return dir / name;
  }
  template <class T>
  T Await(Task<T> task) {
    return TestSupport::Await(app, std::move(task));
  }

  App app;
  fs::path dir;
};

}  // namespace

TEST_F(AssetBundleTest, AnAssetIsDecodedOnceAndSharedBetweenRequests) {
  auto bundle = AssetBundle::LoadFromMemory(Sample(), "mem");
  ASSERT_TRUE(bundle);
  auto a = bundle->LoadAsset<TextAsset>("hello");
  auto b = bundle->LoadAsset<TextAsset>("hello");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->text, "hello world");
  // Comparing shared pointers compares addresses, so this demands the same object and not merely
  // equal text.
  EXPECT_EQ(a, b);
  auto c = Await(bundle->LoadAssetAsync<TextAsset>("hello"));
  EXPECT_EQ(a, c);
  EXPECT_EQ(decodes, 1);
}

TEST_F(AssetBundleTest, FailedLoadsLogOneErrorAndGiveNothing) {
  auto bundle = AssetBundle::LoadFromMemory(Sample(), "mem");
  ASSERT_TRUE(bundle);
  struct Case {
    const char* name;
    // The type is chosen at run time, which lets the table ask for int, a type that SetUp never
    // registers.
    std::type_index type;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"missing", typeid(TextAsset), "is not in bundle mem"},
      {"thing", typeid(TextAsset), "of kind 'other', not a text"},
      {"hello", typeid(int), "no asset type is registered"},
      {"bad", typeid(TextAsset), "bad text bad"},
  };
  for (const Case& c : cases) {
    // A new capture for each case keeps the count of one error tied to a single request.
    LogCapture log;
    EXPECT_FALSE(bundle->LoadAsset(c.name, c.type)) << c.name;
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 1) << c.name;
    EXPECT_TRUE(log.Contains(c.reason, LogLevel::Error)) << c.name;
    // A failed decode is remembered and logged only the first time, so the asynchronous request
    // below would add no line and its count would be 0. The other failures are logged again at
    // each request.
    if (std::string(c.name) == "bad") continue;  // bytes that do not decode: the next test
    LogCapture asyncLog;
    EXPECT_FALSE(Await(bundle->LoadAssetAsync(c.name, c.type))) << c.name;
    EXPECT_EQ(asyncLog.CountLevel(LogLevel::Error), 1) << c.name;
  }
}

TEST_F(AssetBundleTest, BytesThatDoNotDecodeAreDecodedOnceAndReportedOnce) {
  // Both orders are tried because the failure must be remembered whichever way of loading meets it
  // first.
  for (bool firstAsync : {false, true}) {
    SCOPED_TRACE(firstAsync ? "asked for asynchronously first" : "asked for synchronously first");
    auto again = AssetBundle::LoadFromMemory(Sample(), firstAsync ? "mem_async" : "mem_sync");
    ASSERT_TRUE(again);
    decodes = 0;
    LogCapture log;
    EXPECT_FALSE(firstAsync ? Await(again->LoadAssetAsync("bad", typeid(TextAsset)))
                            : again->LoadAsset("bad", typeid(TextAsset)));
    // With the request above this makes 1 + 3 x 2 = 7 requests for the bad entry, answered by one
    // decode and one error line.
    for (int i = 0; i < 3; ++i) {
      EXPECT_FALSE(again->LoadAsset("bad", typeid(TextAsset)));
      EXPECT_FALSE(Await(again->LoadAssetAsync("bad", typeid(TextAsset))));
    }
    EXPECT_EQ(decodes, 1);
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("bad text bad", LogLevel::Error));
    // Kept after the count checks, because this load decodes once more and would turn decodes into
    // 2.
    EXPECT_TRUE(again->LoadAsset<TextAsset>("hello")) << "the other assets load";
  }
}

TEST_F(AssetBundleTest, AFileIsOpenedOnceHoweverItIsAskedFor) {
  fs::path path = WriteSample("one.bundle");
  // The count is compared as a difference, so openings made by earlier tests do not matter.
  uint64_t reads = AssetBundle::FileReads();
  Task<std::shared_ptr<AssetBundle>> first = AssetBundle::LoadFromFileAsync(path);
  // The same file spelled with an extra "." and asked for before the first task is awaited. Both
  // the spelling and the overlap must lead to one opening.
  Task<std::shared_ptr<AssetBundle>> second = AssetBundle::LoadFromFileAsync(dir / "." / "one.bundle");
  auto a = Await(first);
  auto b = Await(second);
  ASSERT_TRUE(a);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a->Name(), "one.bundle");
  EXPECT_EQ(AssetBundle::LoadFromFile(path), a);
  EXPECT_EQ(Await(AssetBundle::LoadFromFileAsync(path)), a);
  EXPECT_EQ(AssetBundle::FileReads(), reads + 1);
}

TEST_F(AssetBundleTest, EveryOpeningKnowsTheSizeAndCrcOfTheBytesItRead) {
  const std::vector<uint8_t> bytes = Sample();
  const uint32_t crc = static_cast<uint32_t>(crc32(0L, bytes.data(), static_cast<uInt>(bytes.size())));
  // Two files, since a second request for the same file would get the bundle already open and
  // never test the other way of opening. Both hold the bytes computed above, as the writer gives
  // equal output for equal entries.
  WriteSample("sync.bundle");
  WriteSample("async.bundle");
  std::vector<std::shared_ptr<AssetBundle>> opened = {
      AssetBundle::LoadFromFile(dir / "sync.bundle"),
      Await(AssetBundle::LoadFromFileAsync(dir / "async.bundle")),
      AssetBundle::LoadFromMemory(bytes, "mem"),
  };
  for (const auto& bundle : opened) {
    ASSERT_TRUE(bundle);
    SCOPED_TRACE(bundle->Name());
    EXPECT_EQ(bundle->FileSize(), bytes.size());
    EXPECT_EQ(bundle->FileCrc(), crc);
  }
}

// Neither task is awaited before both have started, so the second request may meet a decode still
// in progress and must join it.
TEST_F(AssetBundleTest, ConcurrentAsyncLoadsOfOneAssetShareOneDecode) {
  auto bundle = AssetBundle::LoadFromFile(WriteSample("two.bundle"));
  ASSERT_TRUE(bundle);
  auto t1 = bundle->LoadAssetAsync<TextAsset>("hello");
  auto t2 = bundle->LoadAssetAsync<TextAsset>("hello");
  auto a = Await(t1);
  auto b = Await(t2);
  ASSERT_TRUE(a);
  EXPECT_EQ(a, b);
  EXPECT_EQ(decodes, 1);
}

TEST_F(AssetBundleTest, MissingOrCorruptFilesGiveNothing) {
  LogCapture log;
  EXPECT_FALSE(AssetBundle::LoadFromFile(dir / "absent.bundle"));
  EXPECT_FALSE(Await(AssetBundle::LoadFromFileAsync(dir / "absent.bundle")));
  ASSERT_TRUE(WriteFileAtomic(dir / "junk.bundle", std::string("not a bundle at all")));
  EXPECT_FALSE(AssetBundle::LoadFromFile(dir / "junk.bundle"));
  EXPECT_FALSE(AssetBundle::LoadFromFile(dir)) << "a folder is not a bundle file";
  // One line each for the absent file asked for twice, the junk file and the folder: 4 in all.
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 4);
  EXPECT_TRUE(AssetBundle::AllLoaded().empty());
}

TEST_F(AssetBundleTest, UnloadClosesTheBundleAndReleasesItsObjects) {
  fs::path path = WriteSample("three.bundle");
  auto bundle = AssetBundle::LoadFromFile(path);
  ASSERT_TRUE(bundle);
  auto text = bundle->LoadAsset<TextAsset>("hello");
  bundle->Unload(true);
  EXPECT_TRUE(bundle->IsUnloaded());
  EXPECT_TRUE(text->released);
  EXPECT_FALSE(bundle->Contains("hello"));
  EXPECT_TRUE(AssetBundle::AllLoaded().empty());
  {
    LogCapture log;
    // The caller's pointer keeps the bundle object itself alive after Unload, so a late request
    // must be refused with an error.
    EXPECT_FALSE(bundle->LoadAsset<TextAsset>("hello"));
    EXPECT_TRUE(log.Contains("is unloaded", LogLevel::Error));
  }
  auto again = AssetBundle::LoadFromFile(path);
  ASSERT_TRUE(again);
  EXPECT_NE(again, bundle) << "an unloaded bundle is opened afresh";
  auto reloaded = again->LoadAsset<TextAsset>("hello");
  // The old text is still held here, so the new object cannot have taken over its address and the
  // comparison means something.
  EXPECT_NE(reloaded, text);
  EXPECT_FALSE(reloaded->released);

  again->Unload(false);
  EXPECT_FALSE(reloaded->released) << "unloading without the objects leaves them usable";
}

TEST_F(AssetBundleTest, UnloadDuringAnAsyncLoadGivesNothing) {
  auto bundle = AssetBundle::LoadFromFile(WriteSample("four.bundle"));
  ASSERT_TRUE(bundle);
  auto loading = bundle->LoadAssetAsync<TextAsset>("hello");
  // The task is already started when the bundle closes. It must still complete, with null, or
  // Await would not come back with an answer; whether a line is logged is not checked.
  bundle->Unload(true);
  LogCapture log;
  EXPECT_FALSE(Await(loading));
}

TEST_F(AssetBundleTest, UnusedAssetsAreReleasedAndHeldOnesKept) {
  auto bundle = AssetBundle::LoadFromMemory(Sample(), "mem");
  auto held = bundle->LoadAsset<TextAsset>("hello");
  // The result is dropped at once, so only the bundle keeps this object, and that is what makes it
  // unused. The counts then go 2, 1 and, after held is reset, 0.
  bundle->LoadAsset<OtherAsset>("thing");
  EXPECT_EQ(bundle->LoadedObjectCount(), 2u);
  EXPECT_EQ(AssetBundle::UnloadUnusedAssets(), 1);
  EXPECT_EQ(bundle->LoadedObjectCount(), 1u);
  EXPECT_EQ(bundle->LoadAsset<TextAsset>("hello"), held);
  held.reset();
  EXPECT_EQ(AssetBundle::UnloadUnusedAssets(), 1);
  EXPECT_EQ(bundle->LoadedObjectCount(), 0u);
}

namespace {

// Two text entries, "a" first in the data area, then "b".
std::vector<uint8_t> TwoTexts(const std::string& a, const std::string& b) {
  BundleWriter w;
  w.Add("a", "text", Bytes(a));
  w.Add("b", "text", Bytes(b));
  return *w.Build();
}

}  // namespace

TEST_F(AssetBundleTest, ABundleOpenedFromAFileKeepsNoneOfItsDataInMemory) {
  const std::string big(1 << 20, 'x');
  const std::vector<uint8_t> bytes = TwoTexts("small", big);
  ASSERT_TRUE(WriteFileAtomic(dir / "sync.bundle", bytes.data(), bytes.size()));
  ASSERT_TRUE(WriteFileAtomic(dir / "async.bundle", bytes.data(), bytes.size()));
  auto memory = AssetBundle::LoadFromMemory(bytes, "mem");
  ASSERT_TRUE(memory);
  // The whole buffer counts as held, header and table included, not just the data of the entries.
  EXPECT_EQ(memory->DataBytesHeld(), bytes.size()) << "a bundle from memory keeps its bytes";

  std::vector<std::shared_ptr<AssetBundle>> opened = {
      AssetBundle::LoadFromFile(dir / "sync.bundle"),
      Await(AssetBundle::LoadFromFileAsync(dir / "async.bundle")),
  };
  for (const auto& bundle : opened) {
    ASSERT_TRUE(bundle);
    SCOPED_TRACE(bundle->Name());
    EXPECT_EQ(bundle->DataBytesHeld(), 0u);
    const uint64_t reads = AssetBundle::FileReads();
    // The second entry is read first, so each read has to go to its own offset and cannot rely on
    // file order.
    auto b = bundle->LoadAsset<TextAsset>("b");
    auto a = Await(bundle->LoadAssetAsync<TextAsset>("a"));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->text, "small");
    EXPECT_EQ(b->text, big);
    EXPECT_EQ(bundle->DataBytesHeld(), 0u) << "the bytes read for decoding are not kept";
    EXPECT_EQ(AssetBundle::FileReads(), reads) << "reading an entry is not a reading of the file";
  }
}

TEST_F(AssetBundleTest, AnAssetPastTheEndOfAFileCutShortInPlaceFailsWithOneErrorLine) {
  const std::vector<uint8_t> bytes = TwoTexts("first", "second");
  // The data area ends the file, and "first" and "second" take 5 + 6 = 11 bytes, so it starts 11
  // bytes before the end.
  const size_t dataStart = bytes.size() - std::string("firstsecond").size();
  struct Case {
    const char* what;
    size_t keep;  // bytes left in the file
    bool async;
  };
  // Keeping dataStart + 8 leaves "first" and 3 of the 6 bytes of "second"; dataStart + 5 leaves
  // "first" alone; 0 removes even the header.
  const std::vector<Case> cases = {
      {"cut inside b", dataStart + 8, false},
      {"cut inside b, loaded asynchronously", dataStart + 8, true},
      {"cut at the start of b", dataStart + 5, true},
      {"cut to nothing", 0, false},
      {"cut to nothing, loaded asynchronously", 0, true},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path path = dir / ("cut" + std::to_string(n++) + ".bundle");
    ASSERT_TRUE(WriteFileAtomic(path, bytes.data(), bytes.size()));
    auto bundle = AssetBundle::LoadFromFile(path);
    ASSERT_TRUE(bundle);
    // Cut only after opening, when the table has been read, and in place, so that the bundle's own
    // open file shrinks. Writing a shorter file with WriteFileAtomic would leave the opened one
    // whole.
    fs::resize_file(path, c.keep);
    auto load = [&](const std::string& name) {
      return c.async ? Await(bundle->LoadAssetAsync<TextAsset>(name)) : bundle->LoadAsset<TextAsset>(name);
    };
    {
      LogCapture log;
      EXPECT_FALSE(load("b"));
      EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
      EXPECT_TRUE(log.Contains("cannot read asset b from bundle " + path.string(), LogLevel::Error));
      EXPECT_TRUE(log.Contains("cut short", LogLevel::Error));
    }
    LogCapture log;
    auto a = load("a");
    // The 5 bytes of "first" must all remain for a to load.
    if (c.keep >= dataStart + 5) {
      ASSERT_TRUE(a) << "what the file still holds loads";
      EXPECT_EQ(a->text, "first");
    } else {
      EXPECT_FALSE(a);
      EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
    }
    EXPECT_EQ(decodes, a ? 1 : 0) << "nothing is decoded from bytes that could not be read";
    // SetUp runs once for the whole test, so the count is cleared by hand between cases.
    decodes = 0;
  }
}

TEST_F(AssetBundleTest, AnOpenBundleReadsTheFileItOpenedAfterTheFileIsReplaced) {
  const fs::path path = dir / "swap.bundle";
  const std::vector<uint8_t> before = TwoTexts("old a", "old b");
  const std::vector<uint8_t> after = TwoTexts("new a", "new b");
  ASSERT_TRUE(WriteFileAtomic(path, before.data(), before.size()));
  auto bundle = AssetBundle::LoadFromFile(path);
  ASSERT_TRUE(bundle);
  ASSERT_TRUE(WriteFileAtomic(path, after.data(), after.size())) << "written aside, then renamed into place";
  // The old contents stay reachable only through the file already open, so reading by path at this
  // point would give the new bytes under the old table.
  auto a = bundle->LoadAsset<TextAsset>("a");
  auto b = Await(bundle->LoadAssetAsync<TextAsset>("b"));
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->text, "old a");
  EXPECT_EQ(b->text, "old b");

  // Without this the next call would return the bundle still open for that path, with the old
  // text.
  bundle->Unload(true);
  auto reopened = AssetBundle::LoadFromFile(path);
  ASSERT_TRUE(reopened);
  auto fresh = reopened->LoadAsset<TextAsset>("a");
  ASSERT_TRUE(fresh);
  EXPECT_EQ(fresh->text, "new a");
}
