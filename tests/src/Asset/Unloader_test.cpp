/*
 * Checks when loaded assets and their bundles are let go. A test loads through the loader on
 * behalf of an owner node, destroys that node, moves a fake clock forward and runs a pass of the
 * Unloader; then it inspects the asset's record and its bundle. Two clocks are involved: the
 * fixture's own seconds decide how long an asset has been idle, while the frames of the app drive
 * the component that starts passes on its own.
 */
#include "Asset/Unloader.h"

#include <gtest/gtest.h>

#include "AssetFixture.h"
#include "Game/Start/UnloaderComponent.h"
#include "engine/core/Log.h"

using namespace AssetTest;
using Engine::LogCapture;
using Engine::LogLevel;
using Veltrane::Asset::AssetRef;
using Veltrane::Asset::Singleton;
using Veltrane::Asset::Unloader;

namespace {

// Writes a small catalogue of two bundles, in which the template bundle depends on the text
// bundle, and gives tests short helpers for a pass, a record lookup and an immediate destruction.
class UnloaderTest : public LoaderFixture {
 protected:
  void SetUp() override {
    LoaderFixture::SetUp();
    // Asset records read their time from this lambda, so a test ages them by adding to the member
    // instead of waiting. It captures the fixture and is valid only as long as the fixture lives.
    Veltrane::Asset::AssetRef::SetClock([this] { return now; });
    Copy base;
    base.Add("prefabs.bundle", "Res/Prefabs/Card.prefab", "template",
             MarkerTemplate("Card", "Assets/Pellmont/Res/Text/A.txt"), {"texts.bundle"});
    base.Add("prefabs.bundle", "Res/Prefabs/Broken.prefab", "template",
             R"({"version": 1, "root": {"name": "B", "components": [{"type": "Unknown"}]}})");
    base.Add("texts.bundle", "Res/Text/A.txt", "text", "a");
    base.Add("texts.bundle", "Res/Text/B.txt", "text", "b");
    base.unbundled["Res/Text/Absent.txt"] = {"texts.bundle", {}};  // listed, but the bundle lacks it
    base.Write(Packaged());
    Start();
  }
  // One pass, run directly and without the component, so that no frames are needed.
  void Pass() { Singleton<Unloader>::Instance()->Unload(); }
  // Takes the path as the catalogue stores it and adds the root. The record outlives the asset it
  // describes, so tests keep the pointer across a release.
  AssetRef* Record(const std::string& path) { return loader().CheckAssetRef("Assets/Pellmont/" + path); }
  // Destroying a node takes effect at the end of the frame; the flush brings that forward, so the
  // node no longer counts as a holder when the next pass runs. The reset drops the test's own
  // reference.
  void Destroy(std::shared_ptr<Engine::Node>& node) {
    node->Destroy();
    app.GetScene().FlushDestroy();
    node.reset();
  }

  // Starts above zero, so that a last-use time of 0 can only mean a record that was reset.
  double now = 1000;
};

}  // namespace

TEST_F(UnloaderTest, AnAssetWithoutHoldersIsReleasedOnceIdleFor300Seconds) {
  auto owner = Engine::Node::Create("owner");
  ASSERT_TRUE(loader().LoadAsset<TextAsset>("Assets/Pellmont/Res/Text/B.txt", owner.get()));
  AssetRef* b = Record("Res/Text/B.txt");
  Destroy(owner);

  // The asset was last used at 1000 and the clock now shows 1299, one second short of the limit.
  now += 299;
  LogCapture quiet;
  Pass();
  EXPECT_TRUE(b->IsLoaded()) << "299 s idle: kept";
  EXPECT_EQ(quiet.Lines().size(), 0u) << "a pass that releases nothing says nothing";

  // The clock shows 1359, which makes 359 idle seconds. Had the first pass restarted the count,
  // only 60 would have gone by and the asset would stay.
  now += 60;
  LogCapture log;
  Pass();
  EXPECT_FALSE(b->IsLoaded());
  EXPECT_EQ(b->usageCount, 0);
  EXPECT_EQ(b->lastUsedTime, 0);
  EXPECT_TRUE(log.Contains("Unload_AssetRef : Res/Text/B.txt"));
  EXPECT_TRUE(log.Contains("Unload_Work : released 1 assets"));
}

TEST_F(UnloaderTest, ATemplateWithALiveCloneIsNeverReleased) {
  auto clone = loader().Clone("Assets/Pellmont/Res/Prefabs/Card.prefab");
  ASSERT_TRUE(clone);
  now += 100000;
  Pass();
  EXPECT_TRUE(Record("Res/Prefabs/Card.prefab")->IsLoaded());
  EXPECT_TRUE(loader().GetBundleRef("texts.bundle")->IsOpen());

  // No time is added after this. Idle time runs from the last use at 1000, not from the loss of
  // the last holder, so the very next pass releases the template.
  Destroy(clone);
  Pass();
  EXPECT_FALSE(Record("Res/Prefabs/Card.prefab")->IsLoaded());
  EXPECT_FALSE(loader().GetBundleRef("prefabs.bundle")->assetBundle) << "the last asset of a bundle closes it";
  EXPECT_FALSE(loader().GetBundleRef("texts.bundle")->assetBundle) << "and its dependency";
}

TEST_F(UnloaderTest, ABundleClosesWithItsLastAssetAndReopensOnTheNextRequest) {
  auto owner = Engine::Node::Create("owner");
  auto other = Engine::Node::Create("other");
  loader().LoadAsset<TextAsset>("Assets/Pellmont/Res/Text/A.txt", owner.get());
  loader().LoadAsset<TextAsset>("Assets/Pellmont/Res/Text/B.txt", other.get());
  auto* texts = loader().GetBundleRef("texts.bundle");
  // Observes the bundle without keeping it open, so the check after the release can tell whether
  // the object went away.
  std::weak_ptr<Engine::AssetBundle> opened = texts->assetBundle;
  Destroy(owner);
  // Exactly 300 seconds are enough. B is just as old, but its holder is still alive.
  now += 300;
  Pass();
  EXPECT_FALSE(Record("Res/Text/A.txt")->IsLoaded());
  EXPECT_TRUE(texts->IsOpen()) << "B still needs the bundle";

  Destroy(other);
  now += 300;
  Pass();
  EXPECT_FALSE(texts->assetBundle);
  EXPECT_TRUE(opened.expired() || opened.lock()->IsUnloaded());

  // The counter is static and covers earlier reads too, so the test compares against its value
  // before the reload: one more read means the bundle file was opened once.
  uint64_t reads = Engine::AssetBundle::FileReads();
  auto again = Engine::Node::Create("again");
  auto text = Await(loader().LoadAsset_Async<TextAsset>("Assets/Pellmont/Res/Text/A.txt", again.get()));
  ASSERT_TRUE(text);
  EXPECT_EQ(text->text, "a");
  EXPECT_TRUE(texts->IsOpen());
  EXPECT_EQ(Engine::AssetBundle::FileReads(), reads + 1);
}

TEST_F(UnloaderTest, AnAssetThatNeverHadAHolderIsNeverReleased) {
  LogCapture log;
  EXPECT_FALSE(loader().Clone("Assets/Pellmont/Res/Prefabs/Broken.prefab")) << "it loads but cannot be instantiated";
  AssetRef* broken = Record("Res/Prefabs/Broken.prefab");
  ASSERT_TRUE(broken->IsLoaded());
  // No holder was ever recorded, because the copy could not be made. The pass tells this apart
  // from an asset whose holders have gone, and keeps it however old it is.
  EXPECT_FALSE(broken->children);
  now += 100000;
  Pass();
  EXPECT_TRUE(broken->IsLoaded());
}

TEST_F(UnloaderTest, ABundleReleasedBehindTheLoadersBackIsNotUnloadedTwice) {
  auto owner = Engine::Node::Create("owner");
  loader().LoadAsset<TextAsset>("Assets/Pellmont/Res/Text/A.txt", owner.get());
  // Closes the bundle in the engine while the loader's record still refers to it; the pass must
  // then clear the record without a second unload.
  Engine::AssetBundle::UnloadAllAssetBundles(true);
  Destroy(owner);
  now += 300;
  Pass();
  EXPECT_FALSE(Record("Res/Text/A.txt")->IsLoaded());
  EXPECT_FALSE(loader().GetBundleRef("texts.bundle")->assetBundle);
}

TEST_F(UnloaderTest, ABundleThatOnlyAFailedLoadOpenedIsClosedByTheNextPass) {
  auto owner = Engine::Node::Create("owner");
  auto* texts = loader().GetBundleRef("texts.bundle");
  // Both ways of loading must leave the same state behind: an open bundle with no assets. The
  // second round also shows that the bundle can be opened again after a pass closed it.
  for (bool async : {false, true}) {
    SCOPED_TRACE(async ? "asynchronous load" : "synchronous load");
    const std::string absent = "Assets/Pellmont/Res/Text/Absent.txt";
    if (async)
      EXPECT_FALSE(Await(loader().LoadAsset_Async<TextAsset>(absent, owner.get())));
    else
      EXPECT_FALSE(loader().LoadAsset<TextAsset>(absent, owner.get()));
    ASSERT_TRUE(texts->IsOpen());
    EXPECT_TRUE(texts->children.empty());
    std::weak_ptr<Engine::AssetBundle> opened = texts->assetBundle;
    LogCapture log;
    // The clock has not moved: a bundle that holds no loaded asset is closed without the
    // 300-second wait.
    Pass();
    EXPECT_FALSE(texts->assetBundle);
    EXPECT_TRUE(opened.expired() || opened.lock()->IsUnloaded());
    EXPECT_TRUE(log.Contains("texts.bundle"));
  }

  // A failed load in a bundle that a loaded asset holds leaves it open.
  ASSERT_TRUE(loader().LoadAsset<TextAsset>("Assets/Pellmont/Res/Text/A.txt", owner.get()));
  EXPECT_FALSE(loader().LoadAsset<TextAsset>("Assets/Pellmont/Res/Text/Absent.txt", owner.get()));
  Pass();
  EXPECT_TRUE(texts->IsOpen());
  // The failed request left no entry, so the bundle still counts A alone and will close along with
  // it.
  EXPECT_EQ(Record("Res/Text/A.txt")->bundleRef->children.size(), 1u);
}

TEST_F(UnloaderTest, TheComponentRunsAPassAtStartAndEvery60SecondsOfGameTime) {
  // One frame is one second here.
  auto owner = Engine::Node::Create("owner");
  loader().LoadAsset<TextAsset>("Assets/Pellmont/Res/Text/A.txt", owner.get());
  Destroy(owner);
  now += 300;

  auto host = Engine::Node::Create("host");
  host->AddComponent<Veltrane::Game::UnloaderComponent>();
  // The argument is in nanoseconds, so this frame lasts one second.
  app.Frame(1000000000);
  EXPECT_FALSE(Record("Res/Text/A.txt")->IsLoaded()) << "the first pass runs when the component starts";

  auto second = Engine::Node::Create("second");
  loader().LoadAsset<TextAsset>("Assets/Pellmont/Res/Text/B.txt", second.get());
  Destroy(second);
  now += 300;
  // 59 frames of one second. The asset has been idle long enough by the fixture's clock, so it is
  // the component's interval alone that still keeps it.
  for (int s = 1; s < 60; ++s) app.Frame(1000000000);
  EXPECT_TRUE(Record("Res/Text/B.txt")->IsLoaded()) << "59 s after the first pass";
  app.Frame(1000000000);
  EXPECT_FALSE(Record("Res/Text/B.txt")->IsLoaded()) << "60 s after the first pass";

  host->Destroy();
  auto third = Engine::Node::Create("third");
  loader().LoadAsset<TextAsset>("Assets/Pellmont/Res/Text/A.txt", third.get());
  Destroy(third);
  now += 300;
  // 61 seconds, longer than one interval, so a loop that had survived its component would have run
  // a pass by now.
  for (int s = 0; s < 61; ++s) app.Frame(1000000000);
  EXPECT_TRUE(Record("Res/Text/A.txt")->IsLoaded()) << "no pass after the component is gone";
  EXPECT_EQ(Engine::LiveTaskFrames(), 0u) << "the loop ended with its component";
}
