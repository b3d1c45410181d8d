/*
 * Runs a Loader against real bundle and catalogue files, laid out on disk as a packaged copy and
 * sometimes a newer update copy. A test fills Copy objects, writes them under Packaged() or
 * User(), may damage some files, and then has the catalogues read, by Start() for the fixture's
 * loader or by LoadConfigData() for a fresh one. The files have to be in place before that step,
 * since it decides which catalogue is used at first. Outcomes are judged by the objects handed
 * out, the loader's asset and bundle records, captured log lines and counters of file reads and
 * decodes. Open bundles and preferences outlive a single Loader, so tests that create several in
 * turn close the bundles between passes and compare running counters with a baseline.
 */
#include "Asset/Loader.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <fstream>
#include <functional>

#include "AssetFixture.h"
#include "engine/core/Log.h"
#include "engine/core/StringUtil.h"
#include "engine/render/HeadlessDevice.h"
#include "engine/render/Painter.h"
#include "engine/render/Screen.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "support/Harness.h"

using namespace AssetTest;
using Engine::LogCapture;
using Engine::LogLevel;

namespace {

// Holds the two matching data sets that many tests start from. Add() takes paths from Res/
// downwards, while loads and references inside templates use the full form beginning with
// Assets/Pellmont/.
class LoaderTest : public LoaderFixture {
 protected:
  // The packaged copy: a template naming a text asset of another bundle (its dependency), a
  // second text in that bundle, and a plain template.
  void WriteStandardPackage() {
    Copy base;
    // The reference in the marker and the dependency list are two separate statements of the same
    // link. Both are needed: the reference names the text, and the list names the bundle that has
    // to be open for it.
    base.Add("prefabs.bundle", "Res/Prefabs/Card.prefab", "template",
             MarkerTemplate("Card", "Assets/Pellmont/Res/Text/Hello.txt"), {"texts.bundle"});
    base.Add("prefabs.bundle", "Res/Prefabs/Plain.prefab", "template", MarkerTemplate("Plain"));
    base.Add("texts.bundle", "Res/Text/Hello.txt", "text", "hello");
    base.Add("texts.bundle", "Res/Text/Other.txt", "text", "other");
    base.Write(Packaged());
  }
  // An update copy of version 2: the same templates with `suffix` added to their labels (no
  // suffix: the packaged prefabs.bundle, byte for byte), and new texts.
  static Copy UpdateOf(const std::string& suffix) {
    // With suffix " v2" the labels become "Card v2" and "Plain v2", so a label alone tells which
    // copy a clone came from. The texts differ from the packaged ones whatever the suffix is.
    Copy update;
    update.version = 2;
    update.Add("prefabs.bundle", "Res/Prefabs/Card.prefab", "template",
               MarkerTemplate("Card" + suffix, "Assets/Pellmont/Res/Text/Hello.txt"), {"texts.bundle"});
    update.Add("prefabs.bundle", "Res/Prefabs/Plain.prefab", "template", MarkerTemplate("Plain" + suffix));
    update.Add("texts.bundle", "Res/Text/Hello.txt", "text", "hello from the update");
    update.Add("texts.bundle", "Res/Text/Other.txt", "text", "other from the update");
    return update;
  }
};

std::shared_ptr<Engine::Node> Owner(const char* name) { return Engine::Node::Create(name); }

}  // namespace

TEST_F(LoaderTest, SameAssetForTwoOwnersIsLoadedOnceWithTwoHolders) {
  WriteStandardPackage();
  Start();
  auto a = Owner("a");
  auto b = Owner("b");
  // The first load is awaited to its end, so the synchronous one that follows meets a finished
  // record. It has to return the same object and leave the decode count at 1.
  auto first = Await(loader().LoadAsset_Async<TextAsset>("Assets/Pellmont/Res/Text/Hello.txt", a.get()));
  auto second = loader().LoadAsset<TextAsset>("Assets/Pellmont/Res/Text/Hello.txt", b.get());
  ASSERT_TRUE(first);
  EXPECT_EQ(first->text, "hello");
  EXPECT_EQ(first, second);
  EXPECT_EQ(textDecodes, 1);
  // The record pointer is kept and read again after later loads, which relies on the loader
  // keeping the record at the same address.
  auto* record = loader().CheckAssetRef("Assets/Pellmont/Res/Text/Hello.txt");
  ASSERT_TRUE(record && record->children);
  EXPECT_EQ(record->children->size(), 2u);
  // usageCount goes up with the requests, while children lists the owners. Both are 2 here because
  // two owners asked once each.
  EXPECT_EQ(record->usageCount, 2);

  // The holder goes away with the frame step, but the record is not cleaned until someone loads
  // again. The next load comes from b, already a holder, so the list shrinks from 2 to 1: a is
  // dropped and b is not entered twice.
  a->Destroy();
  app.StepFrame();
  loader().LoadAsset<TextAsset>("Assets/Pellmont/Res/Text/Hello.txt", b.get());
  EXPECT_EQ(record->children->size(), 1u) << "destroyed holders are dropped at the next load";
  EXPECT_TRUE(record->IsLoaded());
  // A bundle's children are asset records, not owners, so one text with two owners still counts as
  // one.
  EXPECT_EQ(record->bundleRef->children.size(), 1u) << "a repeated request does not touch the bundles";
}

TEST_F(LoaderTest, AMissingPathLogsItsKeyAndMakesNoRecord) {
  WriteStandardPackage();
  Start();
  auto owner = Owner("o");
  const std::string path = "Assets/Pellmont/Res/Text/Nope.txt";
  // The first path is not in the catalogue; the other two differ from a listed path only in letter
  // case or in the separators. All three must miss, because paths are matched exactly as written.
  for (const std::string& wrong : {path, std::string("assets/pellmont/res/text/hello.txt"),
                                   std::string("Assets\\Pellmont\\Res\\Text\\Hello.txt")}) {
    // A new capture in each pass keeps the count of 1 tied to the current path.
    LogCapture log;
    EXPECT_FALSE(loader().LoadAsset<TextAsset>(wrong, owner.get()));
    std::string line =
        Engine::StrFormat("未找到资源： path {0} assetPathCRC {1}", wrong, Veltrane::Asset::CRC::PathKey(wrong));
    EXPECT_EQ(log.Count(line, LogLevel::Error), 1) << wrong;
  }
  // Failed lookups must not leave empty records behind, or each mistyped path would make the
  // dictionary grow.
  EXPECT_TRUE(loader().AssetDic.empty());
  LogCapture silent;
  EXPECT_FALSE(loader().CheckAssetRef(""));
  EXPECT_EQ(silent.CountLevel(LogLevel::Error), 0) << "an empty path is refused silently";
}

TEST_F(LoaderTest, SharedLoadsRefuseTemplatesAndMissingOwners) {
  WriteStandardPackage();
  Start();
  auto owner = Owner("o");
  uint64_t reads = Engine::AssetBundle::FileReads();
  // `reason` is a fragment the error must contain: "Clone" where the caller should have cloned
  // instead, and the Chinese word for owner where the owner is null.
  struct Case {
    const char* what;
    std::string path;
    Engine::Object* owner;
    std::type_index type;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"prefab path", "Assets/Pellmont/Res/Prefabs/Plain.prefab", owner.get(), typeid(TextAsset), "Clone"},
      {"node type", "Assets/Pellmont/Res/Text/Hello.txt", owner.get(), typeid(Engine::Node), "Clone"},
      {"no owner", "Assets/Pellmont/Res/Text/Hello.txt", nullptr, typeid(TextAsset), "所有者"},
  };
  for (const Case& c : cases) {
    LogCapture log;
    EXPECT_FALSE(Await(loader().LoadAsset_Async(c.path, c.owner, c.type))) << c.what;
    EXPECT_FALSE(loader().LoadAsset(c.path, c.owner, c.type)) << c.what;
    // One error comes from the asynchronous call and one from the synchronous call, so both entry
    // points are shown to refuse the request.
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 2) << c.what;
    EXPECT_TRUE(log.Contains(c.reason, LogLevel::Error)) << c.what;
  }
  EXPECT_TRUE(loader().AssetDic.empty()) << "nothing is looked up";
  EXPECT_EQ(Engine::AssetBundle::FileReads(), reads) << "nothing is loaded";
}

TEST_F(LoaderTest, AnAssetOfAnotherTypeIsNotHandedOut) {
  WriteStandardPackage();
  Start();
  auto owner = Owner("o");
  EXPECT_TRUE(loader().LoadAsset<TextAsset>("Assets/Pellmont/Res/Text/Hello.txt", owner.get()));
  // The text is already loaded under its right type when this unrelated type is asked for. The
  // request must give null instead of a pointer to the wrong type.
  struct Other {};
  EXPECT_FALSE(loader().LoadAsset<Other>("Assets/Pellmont/Res/Text/Hello.txt", owner.get()));
}

TEST_F(LoaderTest, TwoClonesInOneFrameOpenTheBundlesOnceAndGetTheirOwnCopies) {
  WriteStandardPackage();
  Start();
  uint64_t reads = Engine::AssetBundle::FileReads();
  // Both clones are started before either is awaited, so the second request is made without
  // waiting for the first to deliver. They must share the opened files but not the resulting
  // nodes.
  auto t1 = loader().Clone_Async("Assets/Pellmont/Res/Prefabs/Card.prefab");
  auto t2 = loader().Clone_Async("Assets/Pellmont/Res/Prefabs/Card.prefab");
  auto c1 = Await(t1);
  auto c2 = Await(t2);
  ASSERT_TRUE(c1 && c2);
  EXPECT_NE(c1, c2);
  EXPECT_EQ(Engine::AssetBundle::FileReads(), reads + 2) << "prefabs.bundle and its dependency, once each";
  ASSERT_TRUE(c1->GetComponent<Marker>());
  EXPECT_EQ(c1->GetComponent<Marker>()->text->text, "hello");

  auto* record = loader().CheckAssetRef("Assets/Pellmont/Res/Prefabs/Card.prefab");
  ASSERT_TRUE(record);
  EXPECT_TRUE(record->isTemplate);
  EXPECT_EQ(record->children->size(), 2u);
  EXPECT_EQ(record->usageCount, 2);
  // Two clones come from one template record, so the record appears once in its own bundle and
  // once in the dependency. Comparing the whole vector also rules out duplicates.
  EXPECT_EQ(record->bundleRef->children, std::vector<Veltrane::Asset::AssetRef*>{record});
  ASSERT_EQ(record->dependencies.size(), 1u);
  EXPECT_EQ(record->dependencies[0]->children, std::vector<Veltrane::Asset::AssetRef*>{record});

  // The template is loaded by now: a third clone adds a holder but leaves the read count at the
  // two files from before.
  auto c3 = loader().Clone("Assets/Pellmont/Res/Prefabs/Card.prefab");
  ASSERT_TRUE(c3);
  EXPECT_EQ(record->children->size(), 3u);
  EXPECT_EQ(Engine::AssetBundle::FileReads(), reads + 2);
}

TEST_F(LoaderTest, AssetsOfABundleClosedBehindTheLoadersBackAreLoadedAgain) {
  WriteStandardPackage();
  Start();
  ASSERT_TRUE(loader().Clone("Assets/Pellmont/Res/Prefabs/Card.prefab"));
  // The bundles are closed through the engine, without a call to the loader, so its records still
  // describe loaded assets. The next clone has to notice this and open the files again.
  Engine::AssetBundle::UnloadAllAssetBundles(true);
  EXPECT_TRUE(loader().Clone("Assets/Pellmont/Res/Prefabs/Card.prefab"));
  Engine::AssetBundle::UnloadAllAssetBundles(true);
  EXPECT_TRUE(Await(loader().Clone_Async("Assets/Pellmont/Res/Prefabs/Card.prefab")));
  auto* record = loader().CheckAssetRef("Assets/Pellmont/Res/Prefabs/Card.prefab");
  // After three loads and two forced closes the record must still be listed once; entering it
  // again at each reload would give more.
  EXPECT_EQ(record->bundleRef->children, std::vector<Veltrane::Asset::AssetRef*>{record});
}

TEST_F(LoaderTest, SynchronousCloneOpensDependenciesFirst) {
  WriteStandardPackage();
  Start();
  auto clone = loader().Clone("Assets/Pellmont/Res/Prefabs/Card.prefab");
  ASSERT_TRUE(clone);
  EXPECT_EQ(clone->GetComponent<Marker>()->label, "Card");
  // The clone needs the text of this bundle although it was never asked for by name, so it must
  // have been opened as a dependency.
  EXPECT_TRUE(loader().GetBundleRef("texts.bundle")->IsOpen());
}

TEST_F(LoaderTest, TheUpdateCatalogueReplacesThePackagedOneWholesale) {
  WriteStandardPackage();
  Copy update;
  update.version = 2;
  // This catalogue lists a single text. The packaged entries missing from it must not be merged
  // in, which the load of Other.txt below checks.
  update.Add("texts.bundle", "Res/Text/Hello.txt", "text", "hello from the update");
  update.Write(User());
  Start();
  ASSERT_TRUE(loader().BaseData && loader().UpdateData);
  // Pointer equality: ConfigData() hands out the update catalogue itself, not a combination of the
  // two.
  EXPECT_EQ(loader().ConfigData(), loader().UpdateData);
  auto owner = Owner("o");
  EXPECT_EQ(loader().LoadAsset<TextAsset>("Assets/Pellmont/Res/Text/Hello.txt", owner.get())->text,
            "hello from the update");
  EXPECT_EQ(loader().GetBundleWitch("texts.bundle"), BaseOrUpdate::Update);
  LogCapture log;
  EXPECT_FALSE(loader().LoadAsset<TextAsset>("Assets/Pellmont/Res/Text/Other.txt", owner.get()))
      << "only the packaged catalogue lists it";
  EXPECT_TRUE(log.Contains("未找到资源", LogLevel::Error));
}

TEST_F(LoaderTest, WithoutAUsableUpdateCatalogueNoFileOfTheUpdateCopyIsRead) {
  WriteStandardPackage();
  Copy update;
  update.version = 2;
  update.Add("texts.bundle", "Res/Text/Hello.txt", "text", "newer bytes");
  struct Case {
    const char* what;
    std::function<void()> catalogue;
  };
  const fs::path config = User() / "bundles" / "config.bin";
  // Each function spoils the catalogue that update.Write() has just put down, so it has to run
  // after the write and before the loader reads. The bundle files of the update copy stay intact
  // in all three cases.
  const std::vector<Case> cases = {
      {"no catalogue", [&] { fs::remove(config); }},
      {"unreadable catalogue", [&] { std::ofstream(config, std::ios::binary) << "not a catalogue"; }},
      {"catalogue cut short",
       [&] {
         std::vector<uint8_t> bytes = Config::Write(update.Catalogue());
         // Half of a well-formed catalogue: the beginning is right and the end is missing.
         ASSERT_TRUE(Engine::WriteFileAtomic(config, bytes.data(), bytes.size() / 2));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Bundles opened in the previous pass belong to the engine, not to that pass's Loader, and
    // would otherwise still be open here.
    Engine::AssetBundle::UnloadAllAssetBundles(true);
    update.Write(User());
    c.catalogue();
    // The fixture's loader is not started in this test. A new Loader per case reads the catalogues
    // from the beginning.
    Loader fresh;
    Await(fresh.LoadConfigData());
    EXPECT_FALSE(fresh.UpdateData);
    EXPECT_FALSE(fresh.UpdateCopyUsable());
    auto owner = Owner("o");
    auto text = fresh.LoadAsset<TextAsset>("Assets/Pellmont/Res/Text/Hello.txt", owner.get());
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text, "hello") << "the packaged catalogue goes with the packaged bundles";
    EXPECT_EQ(fresh.GetBundleRef("texts.bundle")->witch, BaseOrUpdate::Base);
  }
}

TEST_F(LoaderTest, AnUpdateCatalogueReadsTheBundlesItDidNotChangeFromThePackagedCopy) {
  WriteStandardPackage();
  // With an empty suffix the templates equal the packaged ones, so the packaged prefabs.bundle
  // also satisfies the update's entry for it. texts.bundle differs and has to come from the update
  // copy.
  UpdateOf("").Write(User());
  fs::remove(User() / "bundles" / "prefabs.bundle");  // unchanged: the update did not download it
  // The capture is made before Start(), so an error logged while the catalogues are read would
  // count as well. Falling back to a packaged file that matches is normal and logs no error.
  LogCapture log;
  Start();
  auto clone = Await(loader().Clone_Async("Assets/Pellmont/Res/Prefabs/Card.prefab"));
  ASSERT_TRUE(clone);
  EXPECT_EQ(clone->GetComponent<Marker>()->text->text, "hello from the update");
  EXPECT_EQ(loader().GetBundleRef("prefabs.bundle")->witch, BaseOrUpdate::Base);
  EXPECT_TRUE(loader().UpdateData);
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
}

TEST_F(LoaderTest, ADamagedBundleDropsTheUpdateCopyForTheRunAndTheLoadReadsThePackagedCopy) {
  WriteStandardPackage();
  const Copy update = UpdateOf(" v2");
  const fs::path texts = User() / "bundles" / "texts.bundle";
  struct Case {
    const char* what;
    std::function<void()> damage;
  };
  // The damage covers a wrong size, an empty file, right size with wrong content, and a missing
  // file. In the last case the packaged texts.bundle cannot stand in, because its texts are not
  // those of the update.
  const std::vector<Case> cases = {
      {"cut short", [&] { fs::resize_file(texts, fs::file_size(texts) - 7); }},
      {"emptied", [&] { fs::resize_file(texts, 0); }},
      {"a byte changed",
       [&] {
         std::vector<uint8_t> bytes = update.BundleBytes("texts.bundle");
         // Flipping one bit leaves the length unchanged, so a size comparison cannot notice it;
         // the content itself has to be checked.
         bytes.back() ^= 0x20;  // inside the last asset's text: the file still opens
         ASSERT_TRUE(Engine::WriteFileAtomic(texts, bytes.data(), bytes.size()));
       }},
      {"deleted (the packaged file is another version)", [&] { fs::remove(texts); }},
  };
  for (const Case& c : cases) {
    for (bool async : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (async ? ", asynchronous loads" : ", synchronous loads"));
      // A pass leaves bundles open, the repair flag set and a damaged file behind. All three are
      // undone here: with the flag still set, the fresh loader would ignore the update copy and
      // the test would prove nothing.
      Engine::AssetBundle::UnloadAllAssetBundles(true);
      Engine::Prefs::DeleteKey(Loader::DownloadFlagKey);
      update.Write(User());
      // The damage comes before the catalogues are read, yet UpdateData is still expected below: a
      // broken bundle is found when a load needs it, not at the start.
      c.damage();
      Loader fresh;
      Await(fresh.LoadConfigData());
      ASSERT_TRUE(fresh.UpdateData);
      auto owner = Owner("o");
      // Lets the same checks run through either entry point. Both tasks and loader belong to this
      // pass, so the lambda must not outlive it.
      const auto clone = [&](const std::string& path) {
        return async ? Await(fresh.Clone_Async(path)) : fresh.Clone(path);
      };

      // A template of the intact bundle loads from the update copy.
      auto before = clone("Assets/Pellmont/Res/Prefabs/Plain.prefab");
      ASSERT_TRUE(before);
      EXPECT_EQ(before->GetComponent<Marker>()->label, "Plain v2");

      // The damaged bundle: one error line, and the load itself is served by the packaged copy.
      LogCapture log;
      std::shared_ptr<Engine::Node> card;
      std::shared_ptr<Engine::Node> plain;
      if (async) {
        // A second load under way when the copy is dropped is served by the packaged copy too. The
        // paths die with the calls: loads that wait keep paths of their own.
        auto cardTask = fresh.Clone_Async(std::string("Assets/Pellmont/Res/Prefabs/Card.prefab"));
        auto otherTask =
            fresh.LoadAsset_Async<TextAsset>(std::string("Assets/Pellmont/Res/Text/Other.txt"), owner.get());
        card = Await(cardTask);
        auto other = Await(otherTask);
        ASSERT_TRUE(other);
        EXPECT_EQ(other->text, "other");
      } else {
        card = clone("Assets/Pellmont/Res/Prefabs/Card.prefab");
      }
      ASSERT_TRUE(card);
      EXPECT_EQ(card->GetComponent<Marker>()->label, "Card");
      // Label and text must both be the packaged ones. A card reading "Card v2" with the text
      // "hello" would mean the two copies had been mixed within one load.
      EXPECT_EQ(card->GetComponent<Marker>()->text->text, "hello");
      // Exactly one line, even in the asynchronous pass where two loads need the damaged bundle:
      // the copy is dropped once, and the second load does not report it again.
      EXPECT_EQ(log.Count("not used for the rest of this run", LogLevel::Error), 1);
      EXPECT_TRUE(log.Contains("texts.bundle", LogLevel::Error));
      EXPECT_FALSE(fresh.UpdateData);
      EXPECT_FALSE(fresh.UpdateCopyUsable());
      EXPECT_EQ(fresh.ConfigData(), fresh.BaseData);

      // Everything from now on comes from the packaged copy; what was handed out stays usable.
      plain = clone("Assets/Pellmont/Res/Prefabs/Plain.prefab");
      ASSERT_TRUE(plain);
      EXPECT_EQ(plain->GetComponent<Marker>()->label, "Plain");
      EXPECT_EQ(before->GetComponent<Marker>()->label, "Plain v2");
      EXPECT_EQ(fresh.LoadAsset<TextAsset>("Assets/Pellmont/Res/Text/Hello.txt", owner.get())->text, "hello");
      for (const char* name : {"prefabs.bundle", "texts.bundle"}) {
        EXPECT_EQ(fresh.GetBundleRef(name)->witch, BaseOrUpdate::Base) << name;
      }
      // Each open file is compared in size with the packaged file of the same name, so a bundle of
      // the update copy left open with another size would show up.
      for (const auto& open : Engine::AssetBundle::AllLoaded()) {
        EXPECT_EQ(open->FileSize(), fs::file_size(Packaged() / "bundles" / open->Name()))
            << "only packaged files are open";
      }
      // The same capture is counted again after the further loads: they go straight to the
      // packaged copy and add no second report.
      EXPECT_EQ(log.Count("not used for the rest of this run", LogLevel::Error), 1);

      // The copy is marked for repair: the next start does not read it.
      Engine::Prefs::Reload();
      EXPECT_EQ(Engine::Prefs::GetInt(Loader::DownloadFlagKey, 0), 1);
      Loader next;
      Await(next.LoadConfigData());
      EXPECT_FALSE(next.UpdateCopyUsable());
    }
  }
}

TEST_F(LoaderTest, ABundleGrownPastItsEntryIsRefusedByItsSizeBeforeAnythingReadsIt) {
  WriteStandardPackage();
  const Copy update = UpdateOf(" v2");
  const fs::path texts = User() / "bundles" / "texts.bundle";
  for (bool async : {false, true}) {
    SCOPED_TRACE(async ? "asynchronous loads" : "synchronous loads");
    Engine::AssetBundle::UnloadAllAssetBundles(true);
    Engine::Prefs::DeleteKey(Loader::DownloadFlagKey);
    update.Write(User());
    // Adds 256 << 20 = 268435456 bytes. The beginning of the file is still a valid bundle, so its
    // size against the catalogue entry is what gives it away.
    fs::resize_file(texts, fs::file_size(texts) + (uintmax_t{256} << 20));  // sparse: nothing to read there
    Loader fresh;
    Await(fresh.LoadConfigData());
    ASSERT_TRUE(fresh.UpdateData);
    LogCapture log;
    // Taken after the catalogues are loaded, so the difference covers the clone alone.
    const uint64_t readsBefore = Engine::AssetBundle::FileReads();
    auto card = async ? Await(fresh.Clone_Async("Assets/Pellmont/Res/Prefabs/Card.prefab"))
                      : fresh.Clone("Assets/Pellmont/Res/Prefabs/Card.prefab");
    ASSERT_TRUE(card) << "served by the packaged copy";
    EXPECT_EQ(card->GetComponent<Marker>()->label, "Card");
    EXPECT_TRUE(log.Contains("texts.bundle (update copy) has", LogLevel::Error));
    EXPECT_FALSE(fresh.UpdateCopyUsable());
    for (const auto& open : Engine::AssetBundle::AllLoaded()) EXPECT_NE(open->FileSize(), fs::file_size(texts));
    // The packaged bundles the card needs are read; the grown file is not.
    EXPECT_EQ(Engine::AssetBundle::FileReads() - readsBefore, 2u);
  }
}

TEST_F(LoaderTest, AnUnfinishedUpdateLeavesTheUpdateCopyUnused) {
  WriteStandardPackage();
  Copy update;
  update.version = 2;
  update.Add("texts.bundle", "Res/Text/Hello.txt", "text", "half written");
  update.Write(User());
  // The update copy itself is complete and readable here; the flag alone must keep it from being
  // used. It has to be set before Start(), which decides on the copy.
  Engine::Prefs::SetInt(Loader::DownloadFlagKey, 1);
  Start();
  EXPECT_FALSE(loader().UpdateCopyUsable());
  EXPECT_FALSE(loader().UpdateData);
  auto owner = Owner("o");
  EXPECT_EQ(loader().LoadAsset<TextAsset>("Assets/Pellmont/Res/Text/Hello.txt", owner.get())->text, "hello");
  EXPECT_EQ(loader().GetBundleRef("texts.bundle")->witch, BaseOrUpdate::Base);
}

TEST_F(LoaderTest, UnusableCataloguesCountAsAbsent) {
  // The update copy's catalogue has a null asset map; the packaged copy has none at all.
  Config::Data broken;
  broken.VersionCode = 3;
  // The bundle map exists but is empty, and the asset map is never created. The file can therefore
  // be written and read back, and is turned down for its content.
  broken.BundleArray.emplace();
  ASSERT_TRUE(Config::WriteFile(User() / "bundles" / "config.bin", broken));
  LogCapture log;
  Start();
  EXPECT_FALSE(loader().BaseData);
  EXPECT_FALSE(loader().UpdateData);
  EXPECT_TRUE(log.Contains("no bundle map or no asset map", LogLevel::Error));
  auto owner = Owner("o");
  LogCapture lookups;
  EXPECT_FALSE(loader().LoadAsset<TextAsset>("Assets/Pellmont/Res/Text/Hello.txt", owner.get()));
  EXPECT_FALSE(Await(loader().Clone_Async("Assets/Pellmont/Res/Prefabs/Card.prefab")));
  // With neither catalogue present, both entry points must answer with the usual "not found"
  // error, one each, and not fail on the absent data.
  EXPECT_EQ(lookups.Count("未找到资源", LogLevel::Error), 2);
}

TEST_F(LoaderTest, BundlesTheCatalogueLacksFailTheLoadWithoutThrowing) {
  Copy base;
  // The template's own bundle is real, but ghost.bundle is named only as a dependency and has no
  // entry of its own in the catalogue.
  base.Add("prefabs.bundle", "Res/Prefabs/Card.prefab", "template", MarkerTemplate("Card"), {"ghost.bundle"});
  base.Add("texts.bundle", "Res/Text/Hello.txt", "text", "hello");
  base.unbundled["Res/Text/Orphan.txt"] = {"missing.bundle", {}};  // its own bundle is not listed
  base.Write(Packaged());
  Start();
  auto owner = Owner("o");
  // The second round meets whatever the first one left in the loader, and has to fail and report
  // in the same way.
  for (int attempt = 0; attempt < 2; ++attempt) {
    LogCapture log;
    EXPECT_FALSE(loader().Clone("Assets/Pellmont/Res/Prefabs/Card.prefab"));
    EXPECT_FALSE(Await(loader().Clone_Async("Assets/Pellmont/Res/Prefabs/Card.prefab")));
    // One line from Clone and one from Clone_Async, per round.
    EXPECT_EQ(log.Count("ghost.bundle", LogLevel::Error), 2);
    EXPECT_FALSE(loader().LoadAsset<TextAsset>("Assets/Pellmont/Res/Text/Orphan.txt", owner.get()));
    EXPECT_FALSE(Await(loader().LoadAsset_Async<TextAsset>("Assets/Pellmont/Res/Text/Orphan.txt", owner.get())));
    EXPECT_EQ(log.Count("missing.bundle", LogLevel::Error), 2);
  }
  // prefabs.bundle could have been opened. That it was not shows that the dependencies are
  // resolved before any file is touched.
  EXPECT_FALSE(loader().GetBundleRef("prefabs.bundle")->IsOpen()) << "nothing was opened for a load that cannot work";
}

TEST_F(LoaderTest, FailedLoadsLeaveNoEntryInTheBundles) {
  Copy base;
  base.Add("prefabs.bundle", "Res/Prefabs/Card.prefab", "template", MarkerTemplate("Card"), {"texts.bundle"});
  base.Add("texts.bundle", "Res/Text/Hello.txt", "text", "hello");
  // Here the bundle exists and opens, but holds no such asset, although the catalogue says it
  // does.
  base.unbundled["Res/Text/Absent.txt"] = {"texts.bundle", {}};
  base.Write(Packaged());
  // Removed after the write, so the catalogue still lists the bundle and the failure comes from
  // opening the file.
  fs::remove(Packaged() / "bundles" / "prefabs.bundle");
  Start();
  auto owner = Owner("o");
  for (int attempt = 0; attempt < 3; ++attempt) {
    EXPECT_FALSE(loader().Clone("Assets/Pellmont/Res/Prefabs/Card.prefab")) << "its bundle file is gone";
    EXPECT_FALSE(Await(loader().Clone_Async("Assets/Pellmont/Res/Prefabs/Card.prefab")));
    EXPECT_FALSE(loader().LoadAsset<TextAsset>("Assets/Pellmont/Res/Text/Absent.txt", owner.get()))
        << "the bundle lacks it";
    EXPECT_FALSE(Await(loader().LoadAsset_Async<TextAsset>("Assets/Pellmont/Res/Text/Absent.txt", owner.get())));
  }
  // texts.bundle takes part in both failures, as the dependency of Card and as the home of
  // Absent.txt. Twelve failed loads must leave no entry in it, or it would count users that do not
  // exist.
  EXPECT_TRUE(loader().GetBundleRef("texts.bundle")->children.empty());
  // The record itself may stay after a failure; it just must not claim to be loaded.
  EXPECT_FALSE(loader().CheckAssetRef("Assets/Pellmont/Res/Prefabs/Card.prefab")->IsLoaded());
}

TEST_F(LoaderTest, OnlyPlainBundleNamesBecomeFileNames) {
  // A bundle outside the bundles folder that a crafted catalogue tries to reach.
  Copy outside;
  outside.Add("evil.bundle", "Res/Text/Evil.txt", "text", "evil");
  outside.Write(root / "packaged" / "x", /*withCatalogue=*/false);
  Copy base;
  base.Add("../x/bundles/evil.bundle", "Res/Text/Evil.txt", "text", "evil");
  // Only the catalogue is written, not the bundle, because the bundle's name is a path leading out
  // of the folder.
  ASSERT_TRUE(Config::WriteFile(Packaged() / "bundles" / "config.bin", base.Catalogue()));
  Start();
  // Confirms that the path really leads to a file. Without this, the load below could fail simply
  // because nothing was there.
  EXPECT_TRUE(fs::exists(Packaged() / "bundles" / ".." / "x" / "bundles" / "evil.bundle"));
  auto owner = Owner("o");
  uint64_t reads = Engine::AssetBundle::FileReads();
  LogCapture log;
  EXPECT_FALSE(loader().LoadAsset<TextAsset>("Assets/Pellmont/Res/Text/Evil.txt", owner.get()));
  EXPECT_TRUE(log.Contains("../x/bundles/evil.bundle", LogLevel::Error));
  EXPECT_EQ(Engine::AssetBundle::FileReads(), reads);

  struct Case {
    const char* name;
    bool plain;
  };
  // A plain name is one non-empty path component. "x..y" would not leave the folder, but is
  // refused too: two dots in a row are not accepted even inside a name.
  for (const Case& c : std::vector<Case>{{"ui.bundle", true},
                                         {"", false},
                                         {".", false},
                                         {"..", false},
                                         {"a/b", false},
                                         {"a\\b", false},
                                         {"x..y", false}}) {
    EXPECT_EQ(Loader::IsPlainBundleName(c.name), c.plain) << c.name;
  }
  // The length is given explicitly, since a view built from the literal alone would end at the
  // zero byte and see the acceptable name "a".
  EXPECT_FALSE(Loader::IsPlainBundleName(std::string_view("a\0b", 3)));
  // A refused name gives an empty path, so callers have to check for that before using the result.
  EXPECT_TRUE(Loader::BundlePath(BaseOrUpdate::Base, "../up").empty());
  EXPECT_EQ(Loader::BundlePath(BaseOrUpdate::Update, "ui.bundle"), User() / "bundles" / "ui.bundle");
  EXPECT_EQ(Loader::ConfigPath(BaseOrUpdate::Base, false), Packaged() / "bundles" / "config.bin");
  EXPECT_EQ(Loader::ConfigPath(BaseOrUpdate::Update, true), User() / "bundles" / "config_temp.bin");
}

namespace {

// A w x h PNG, as a bundle entry's bytes, with a different colour and alpha in every pixel.
std::string PatternPngBytes(int w, int h) {
  std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
  // Keeps the low byte of the sum: index 11 gives 55 + 1 = 56, and index 55 gives 275 + 5 = 280,
  // stored as 24.
  for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<uint8_t>(i * 5 + i / 11);
  auto raw = Engine::Sprite::FromPixels(w, h, rgba);
  // The process id keeps test programs running side by side from overwriting each other's picture.
  const fs::path path = fs::temp_directory_path() / ("loader-picture-" + std::to_string(::getpid()) + ".png");
  // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to return
  // a string.
  EXPECT_EQ(IMG_SavePNG(raw->Pixels()->Surface(), path.string().c_str()), 0);
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  fs::remove(path);
  return bytes;
}

// The whole output after drawing `sprite` over it.
std::vector<uint8_t> DrawnFrame(Engine::HeadlessDevice& device, const Engine::Sprite& sprite) {
  Engine::Painter painter(device);
  painter.BeginFrame();
  painter.DrawSprite(sprite, Engine::Affine{},
                     Engine::Rect{100, 200, Engine::Screen::DesignWidth / 2.0f, Engine::Screen::DesignHeight / 3.0f},
                     Engine::Color::White());
  painter.EndFrame();
  return TestSupport::OutputBytes(device);
}

// A template showing one picture ("Assets/Pellmont/Res/Sprite/Pattern.png") of another bundle.
Copy PictureCopy() {
  Copy copy;
  copy.Add("prefabs.bundle", "Res/Prefabs/Picture.prefab", "template",
           R"({"version": 1, "root": {"name": "Picture", "components": [{"type": "Image", "fields": {"sprite": )"
           R"({"asset": "Assets/Pellmont/Res/Sprite/Pattern.png"}}}]}})",
           {"sprites.bundle"});
  copy.Add("sprites.bundle", "Res/Sprite/Pattern.png", "png", PatternPngBytes(96, 64));
  return copy;
}

// A running total for the whole process; callers take the value before and after and compare.
uint64_t MainThreadDecodes() { return Engine::SpritePixels::MainThreadDecoded().pictures; }

}  // namespace

// A picture whose pixels left memory while nothing showed it is decoded again on a worker before an
// asynchronous clone or load hands it out (a frame later): neither the hand-over nor the draws after
// it decode on the main thread, and the drawn frame is the one drawn before it left.
TEST_F(LoaderTest, PicturesThatLeftMemoryAreDecodedOnAWorkerBeforeAnAsynchronousCloneOrLoadShowsThem) {
  const std::string picture = "Assets/Pellmont/Res/Sprite/Pattern.png";
  Copy base = PictureCopy();
  base.Write(Packaged());
  Start();
  const std::string path = "Assets/Pellmont/Res/Prefabs/Picture.prefab";
  Engine::HeadlessDevice device(216, 468);
  ASSERT_TRUE(device.Ok());

  std::shared_ptr<Engine::Node> first = Await(loader().Clone_Async(path));
  ASSERT_TRUE(first && first->GetComponent<Engine::Image>());
  // Held for the whole test so that the sprite outlives its clones and `pixels` stays a valid
  // reference. Holding the sprite does not count as a user of the pixels, which is why Users() can
  // still reach 0 below.
  const std::shared_ptr<Engine::Sprite> sprite = first->GetComponent<Engine::Image>()->GetSprite();
  ASSERT_TRUE(sprite);
  const Engine::SpritePixels& pixels = *sprite->Pixels();
  const std::vector<uint8_t> shown = DrawnFrame(device, *sprite);
  first->Destroy();
  app.StepFrame();
  // Unused, and gone after the keep time.
  const auto leave = [&] {
    ASSERT_EQ(pixels.Users(), 0);
    // The two calls are one keep time apart: 1001.0 - 1000.0 = 1.0. The pixels are therefore
    // unused for the full second that the last argument allows.
    Engine::SpritePixels::TrimUnused(1000.0, 1.0);
    Engine::SpritePixels::TrimUnused(1001.0, 1.0);
    ASSERT_FALSE(pixels.Resident());
    device.CollectGarbage();
  };
  leave();

  // Read after the pixels have left and before the request, so a main-thread decode by the clone
  // or the draw would raise it.
  const uint64_t decodes = MainThreadDecodes();
  Engine::Task<std::shared_ptr<Engine::Node>> cloning = loader().Clone_Async(path);
  EXPECT_FALSE(cloning.IsCompleted()) << "the clone waits for the worker";
  std::shared_ptr<Engine::Node> again = Await(std::move(cloning));
  ASSERT_TRUE(again && again->GetComponent<Engine::Image>());
  // The very same sprite comes back with its pixels refilled, so other holders of it see the
  // picture again as well.
  EXPECT_EQ(again->GetComponent<Engine::Image>()->GetSprite(), sprite);
  EXPECT_TRUE(pixels.Resident());
  EXPECT_EQ(DrawnFrame(device, *sprite), shown);
  EXPECT_EQ(MainThreadDecodes(), decodes) << "neither the clone nor the draw decoded on the main thread";

  // The clone has to be gone before leave(), which requires that nobody uses the pixels. The
  // second half then repeats the check for a picture loaded directly.
  again->Destroy();
  app.StepFrame();
  leave();
  auto owner = Owner("o");
  Engine::Task<std::shared_ptr<Engine::Sprite>> loading =
      loader().LoadAsset_Async<Engine::Sprite>(picture, owner.get());
  EXPECT_FALSE(loading.IsCompleted()) << "the load waits for the worker";
  EXPECT_EQ(Await(std::move(loading)), sprite);
  EXPECT_TRUE(pixels.Resident());
  EXPECT_EQ(DrawnFrame(device, *sprite), shown);
  EXPECT_EQ(MainThreadDecodes(), decodes);

  // Resident pictures cost no wait: the clone is there in the same frame.
  std::shared_ptr<Engine::Node> keeper = loader().Clone(path);
  Engine::Task<std::shared_ptr<Engine::Node>> resident = loader().Clone_Async(path);
  EXPECT_TRUE(resident.IsCompleted());
}

// The update copy is dropped (a damaged bundle found by another load) while an asynchronous clone or
// load waits for its pictures to be decoded: the drop unloads every record, and the waiting request
// is served by the packaged copy, its pictures again decoded on a worker.
TEST_F(LoaderTest, ADropOfTheUpdateCopyDuringTheDecodeWaitServesTheRequestFromThePackagedCopy) {
  const std::string picture = "Assets/Pellmont/Res/Sprite/Pattern.png";
  const std::string prefab = "Assets/Pellmont/Res/Prefabs/Picture.prefab";
  const std::string text = "Assets/Pellmont/Res/Text/Hello.txt";
  Copy base = PictureCopy();
  base.Add("texts.bundle", "Res/Text/Hello.txt", "text", "hello");
  base.Write(Packaged());
  // The update differs from the packaged copy in its version and in one text. The picture and its
  // template are the same, so after the drop the same picture can be served from the packaged
  // files.
  Copy update = base;
  update.version = 2;
  update.bundles["texts.bundle"].front().bytes = "hello from the update";
  const fs::path texts = User() / "bundles" / "texts.bundle";

  for (bool clone : {true, false}) {
    SCOPED_TRACE(clone ? "Clone_Async" : "LoadAsset_Async");
    Engine::AssetBundle::UnloadAllAssetBundles(true);
    Engine::Prefs::DeleteKey(Loader::DownloadFlagKey);
    update.Write(User());
    // Nothing the picture or its template needs is damaged. The cut stays unnoticed until
    // Hello.txt is loaded, which lets the test choose the moment of the drop.
    fs::resize_file(texts, fs::file_size(texts) - 3);
    Loader fresh;
    Await(fresh.LoadConfigData());
    ASSERT_TRUE(fresh.UpdateData);
    auto owner = Owner("o");

    // Both loaded from the update copy, then the picture's pixels leave memory.
    {
      std::shared_ptr<Engine::Node> first = fresh.Clone(prefab);
      ASSERT_TRUE(first);
      first->Destroy();
      app.StepFrame();
      std::shared_ptr<Engine::Sprite> shown = fresh.LoadAsset<Engine::Sprite>(picture, owner.get());
      ASSERT_TRUE(shown && shown->Pixels());
      ASSERT_EQ(shown->Pixels()->Users(), 0);
      Engine::SpritePixels::TrimUnused(1000.0, 1.0);
      Engine::SpritePixels::TrimUnused(1001.0, 1.0);
      ASSERT_FALSE(shown->Pixels()->Resident());
      ASSERT_EQ(fresh.GetBundleRef("sprites.bundle")->witch, BaseOrUpdate::Update);
    }

    const uint64_t decodes = MainThreadDecodes();
    // One of the two tasks is used in each pass; the other stays empty and is not awaited.
    Engine::Task<std::shared_ptr<Engine::Node>> cloning;
    Engine::Task<std::shared_ptr<Engine::Sprite>> loading;
    if (clone) {
      cloning = fresh.Clone_Async(prefab);
      ASSERT_FALSE(cloning.IsCompleted()) << "the clone waits for the worker";
    } else {
      loading = fresh.LoadAsset_Async<Engine::Sprite>(picture, owner.get());
      ASSERT_FALSE(loading.IsCompleted()) << "the load waits for the worker";
    }
    LogCapture log;
    // No frame is stepped between starting the request and this call, so the request is still
    // waiting when the damaged bundle is found and the update copy is dropped.
    EXPECT_TRUE(fresh.LoadAsset<TextAsset>(text, owner.get())) << "served by the packaged copy";
    ASSERT_EQ(log.Count("not used for the rest of this run", LogLevel::Error), 1);

    std::shared_ptr<Engine::Sprite> sprite;
    if (clone) {
      std::shared_ptr<Engine::Node> copy = Await(std::move(cloning));
      ASSERT_TRUE(copy && copy->GetComponent<Engine::Image>());
      sprite = copy->GetComponent<Engine::Image>()->GetSprite();
    } else {
      sprite = Await(std::move(loading));
    }
    ASSERT_TRUE(sprite && sprite->Pixels());
    EXPECT_TRUE(sprite->Pixels()->Resident());
    // The waiting request starts over with the packaged record, whose pixels need decoding too.
    // The unchanged total shows that this second round also went through a worker.
    EXPECT_EQ(MainThreadDecodes(), decodes) << "the packaged picture was decoded on a worker too";
    EXPECT_EQ(fresh.GetBundleRef("sprites.bundle")->witch, BaseOrUpdate::Base);
    // The logged text means "asset is not a template". The drop clears the record the clone was
    // waiting on, and a resumed clone must not mistake that cleared record for a wrong kind of
    // asset.
    EXPECT_FALSE(log.Contains("资源不是模板", LogLevel::Error));
  }
}
