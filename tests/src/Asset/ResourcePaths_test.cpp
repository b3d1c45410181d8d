// The data-wide check: every resource path the game names is in the built catalogue, loads as what
// it is, and (for templates) carries the components its code expects. Each issue that adds code
// naming a resource adds its rows to the table.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <typeindex>
#include <vector>

#include "Asset/Loader.h"
#include "Main/GameComponents.h"
#include "engine/anim/SkeletonData.h"
#include "engine/app/App.h"
#include "engine/asset/AssetBundle.h"
#include "engine/asset/ComponentRegistry.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/render/Sprite.h"
#include "support/Workers.h"

namespace {

namespace fs = std::filesystem;
using Veltrane::Asset::Loader;

enum class Kind { Template, Sprite, Sound, Animation };

struct Expect {
  const char* node;       // path from the template's root; "" is the root
  const char* component;  // the registered component type
};

struct Row {
  const char* path;
  Kind kind;
  std::vector<Expect> components;
};

const std::vector<Row>& Rows() {
  static const std::vector<Row> rows = {
      // The content build's own test template.
      {"Assets/Pellmont/Res/Prefabs/Test.prefab",
       Kind::Template,
       {{"", "Canvas"}, {"", "CanvasScaler"}, {"Badge", "Image"}, {"Title", "Text"}}},
      {"Assets/Pellmont/Res/Sprite/Test/Badge.png", Kind::Sprite, {}},

      // Sound effects and music.
      {"Assets/Pellmont/Res/Audio/Attack2.mp3", Kind::Sound, {}},
      {"Assets/Pellmont/Res/Audio/Attack3.mp3", Kind::Sound, {}},
      {"Assets/Pellmont/Res/Audio/Attack6.mp3", Kind::Sound, {}},
      {"Assets/Pellmont/Res/Audio/BackMusic.mp3", Kind::Sound, {}},
      {"Assets/Pellmont/Res/Audio/Box.mp3", Kind::Sound, {}},
      {"Assets/Pellmont/Res/Audio/Click.mp3", Kind::Sound, {}},
      {"Assets/Pellmont/Res/Audio/CoinAdd.mp3", Kind::Sound, {}},
      {"Assets/Pellmont/Res/Audio/CoinSpend.mp3", Kind::Sound, {}},
      {"Assets/Pellmont/Res/Audio/HealthAdd.mp3", Kind::Sound, {}},
      {"Assets/Pellmont/Res/Audio/Popup.mp3", Kind::Sound, {}},
      {"Assets/Pellmont/Res/Audio/Refresh.mp3", Kind::Sound, {}},
      {"Assets/Pellmont/Res/Audio/Result.mp3", Kind::Sound, {}},
      {"Assets/Pellmont/Res/Audio/StartBattle.mp3", Kind::Sound, {}},
      {"Assets/Pellmont/Res/Audio/Toast.mp3", Kind::Sound, {}},
      {"Assets/Pellmont/Res/Audio/UnitPlace.mp3", Kind::Sound, {}},

      // Text toasts.
      {"Assets/Pellmont/Res/Prefabs/ToastG.prefab",
       Kind::Template,
       {{"", "ToastG"}, {"", "CanvasGroup"}, {"Info", "Text"}}},
      {"Assets/Pellmont/Res/Sprite/Toast/ToastBg.png", Kind::Sprite, {}},

      // Icon toasts.
      {"Assets/Pellmont/Res/Prefabs/Toast.prefab",
       Kind::Template,
       {{"", "Toast"}, {"Icon", "Image"}, {"Value", "Text"}}},
      {"Assets/Pellmont/Res/Sprite/Game/CoinD.png", Kind::Sprite, {}},
      {"Assets/Pellmont/Res/Sprite/Game/ShieldD.png", Kind::Sprite, {}},
      {"Assets/Pellmont/Res/Sprite/Game/HeartD.png", Kind::Sprite, {}},
      {"Assets/Pellmont/Res/Sprite/Game/AttackC.png", Kind::Sprite, {}},

      // Fly texts.
      {"Assets/Pellmont/Res/Prefabs/Floating.prefab", Kind::Template, {{"", "Floating"}, {"", "Text"}}},
      {"Assets/Pellmont/Res/Prefabs/FlyShield.prefab", Kind::Template, {{"", "Floating"}, {"", "Text"}}},
      {"Assets/Pellmont/Res/Prefabs/FlyHealth.prefab", Kind::Template, {{"", "Floating"}, {"", "Text"}}},
      {"Assets/Pellmont/Res/Prefabs/FlyAttack.prefab", Kind::Template, {{"", "Floating"}, {"", "Text"}}},
      {"Assets/Pellmont/Res/Prefabs/FlyDmgAmp.prefab", Kind::Template, {{"", "Floating"}, {"", "Text"}}},

      // The sign-in panel.
      {"Assets/Pellmont/Res/Prefabs/LoginUI.prefab",
       Kind::Template,
       {{"", "Canvas"},
        {"", "GraphicRaycaster"},
        {"", "LoginUI"},
        {"Background", "Image"},
        {"Background", "ScreenAdapt"},
        {"Title/Text", "Text"},
        {"StartGame", "Button"},
        {"StartGame", "Image"},
        {"StartGame/Label", "Text"}}},
      {"Assets/Pellmont/Res/Sprite/Login/LoginBg.png", Kind::Sprite, {}},
      {"Assets/Pellmont/Res/Sprite/Login/TitleBanner.png", Kind::Sprite, {}},
      {"Assets/Pellmont/Res/Sprite/Login/StartButton.png", Kind::Sprite, {}},

      // The monster avatars (one template per scripted level, 11 for every endless level) and the
      // animations the hero and the monsters play.
      {"Assets/Pellmont/Res/Prefabs/Character/Hero.anim", Kind::Animation, {}},

      // The board: the unit view, the three markers of a slot and the slot sockets.
      {"Assets/Pellmont/Res/Prefabs/Unit.prefab",
       Kind::Template,
       {{"", "Unit"},
        {"", "CanvasGroup"},
        {"Avatar", "Image"},
        {"Stars/Star1", "Image"},
        {"Stars/Star2", "Image"},
        {"Stars/Star3", "Image"},
        {"Attack/Label", "Text"}}},
      {"Assets/Pellmont/Res/Prefabs/HighLight.prefab", Kind::Template, {{"", "Image"}}},
      {"Assets/Pellmont/Res/Prefabs/Box.prefab", Kind::Template, {{"", "Image"}}},
      {"Assets/Pellmont/Res/Prefabs/Lock.prefab", Kind::Template, {{"", "Image"}}},
      {"Assets/Pellmont/Res/Sprite/Board/Slot.png", Kind::Sprite, {}},
      {"Assets/Pellmont/Res/Sprite/Board/BenchSlot.png", Kind::Sprite, {}},

      // The hero and the enemy views.
      {"Assets/Pellmont/Res/Prefabs/OnePlayer.prefab",
       Kind::Template,
       {{"", "OnePlayer"},
        {"Avatar", "SkeletonAnimation"},
        {"AvatarButton", "Button"},
        {"Bar/Fill", "Image"},
        {"Bar/Label", "Text"},
        {"Coin/Label", "Text"},
        {"Shield/Label", "Text"},
        {"Damage", "Image"},
        {"Damage/Label", "Text"}}},
      {"Assets/Pellmont/Res/Prefabs/OtherPlayer.prefab",
       Kind::Template,
       {{"", "OtherPlayer"},
        {"AvatarButton", "Button"},
        {"Bar/Fill", "Image"},
        {"Bar/Label", "Text"},
        {"Attack/Label", "Text"},
        {"DmgAmp/Label", "Text"},
        {"Damage", "Image"},
        {"Damage/Label", "Text"}}},
      {"Assets/Pellmont/Res/Prefabs/Character/Monster.anim", Kind::Animation, {}},

      // The relic choice panel and its cards.
      {"Assets/Pellmont/Res/Prefabs/SelectRelicUI.prefab",
       Kind::Template,
       {{"", "Canvas"},
        {"", "GraphicRaycaster"},
        {"", "SelectRelicUI"},
        {"Body", "Image"},
        {"Body/Close", "Button"},
        {"Body/Content", "LayoutGroup"},
        {"Body/ExtraInfo", "Text"},
        {"Body/CoinRefresh", "Button"},
        {"Body/CoinRefresh/Number", "Text"},
        {"Body/AdRefresh", "Button"},
        {"Body/AdRefresh/Label", "Text"}}},
      {"Assets/Pellmont/Res/Prefabs/RelicBase.prefab",
       Kind::Template,
       {{"", "RelicBase"}, {"", "Button"}, {"", "Image"}, {"Icon", "Image"}, {"Name", "Text"}, {"Detail", "Text"}}},
      // The settings panel.
      {"Assets/Pellmont/Res/Prefabs/SetupUI.prefab",
       Kind::Template,
       {{"", "Canvas"},
        {"", "GraphicRaycaster"},
        {"", "SetupUI"},
        {"SetupBg", "Image"},
        {"SetupBg/MusicSlider", "Slider"},
        {"SetupBg/SoundSlider", "Slider"},
        {"SetupBg/MusicSlider/FillArea/Fill", "Image"},
        {"SetupBg/MusicSlider/HandleArea/Handle", "Image"},
        {"SetupBg/Confirm", "Button"},
        {"SetupBg/Confirm/Label", "Text"}}},
      // The outcome of a rewarded video.
      {"Assets/Pellmont/Res/Prefabs/AdvConfirmUI.prefab",
       Kind::Template,
       {{"", "Canvas"},
        {"", "GraphicRaycaster"},
        {"", "AdvConfirmUI"},
        {"AdvBg", "Image"},
        {"AdvBg/Content", "Text"},
        {"AdvBg/FirstBtn", "Button"},
        {"AdvBg/FirstBtn/Label", "Text"}}},
      // The top bar's relic icon.
      {"Assets/Pellmont/Res/Prefabs/Relic.prefab", Kind::Template, {{"", "Image"}, {"", "Button"}}},
      // The popups' bodies, buttons, slider parts and icons; the result ribbons; the top bar.
      {"Assets/Pellmont/Res/Sprite/Panel/ResultBg.png", Kind::Sprite, {}},
      {"Assets/Pellmont/Res/Sprite/Panel/StartBg.png", Kind::Sprite, {}},
      {"Assets/Pellmont/Res/Sprite/Panel/RelicBg.png", Kind::Sprite, {}},
      {"Assets/Pellmont/Res/Sprite/Panel/SetupBg.png", Kind::Sprite, {}},
      {"Assets/Pellmont/Res/Sprite/Panel/SaleBg.png", Kind::Sprite, {}},
      {"Assets/Pellmont/Res/Sprite/Panel/CharacterBg.png", Kind::Sprite, {}},
      {"Assets/Pellmont/Res/Sprite/Panel/AdvBg.png", Kind::Sprite, {}},
      {"Assets/Pellmont/Res/Sprite/Panel/ButtonAmber.png", Kind::Sprite, {}},
      {"Assets/Pellmont/Res/Sprite/Panel/ButtonViolet.png", Kind::Sprite, {}},
      {"Assets/Pellmont/Res/Sprite/Panel/ButtonGreen.png", Kind::Sprite, {}},
      {"Assets/Pellmont/Res/Sprite/Panel/CloseButton.png", Kind::Sprite, {}},
      {"Assets/Pellmont/Res/Sprite/Panel/SliderTrack.png", Kind::Sprite, {}},
      {"Assets/Pellmont/Res/Sprite/Panel/SliderFill.png", Kind::Sprite, {}},
      {"Assets/Pellmont/Res/Sprite/Panel/SliderHandle.png", Kind::Sprite, {}},
      {"Assets/Pellmont/Res/Sprite/Panel/IconMusic.png", Kind::Sprite, {}},
      {"Assets/Pellmont/Res/Sprite/Panel/IconSound.png", Kind::Sprite, {}},
      {"Assets/Pellmont/Res/Sprite/Panel/IconVideo.png", Kind::Sprite, {}},
      {"Assets/Pellmont/Res/Sprite/Panel/IconCounter.png", Kind::Sprite, {}},
      {"Assets/Pellmont/Res/Sprite/Panel/Row.png", Kind::Sprite, {}},
      {"Assets/Pellmont/Res/Sprite/Panel/TextWell.png", Kind::Sprite, {}},
      {"Assets/Pellmont/Res/Sprite/Panel/Halo.png", Kind::Sprite, {}},
      {"Assets/Pellmont/Res/Sprite/Result/Victory.png", Kind::Sprite, {}},
      {"Assets/Pellmont/Res/Sprite/Result/Defeat.png", Kind::Sprite, {}},
      {"Assets/Pellmont/Res/Sprite/Top/TopBarBg.png", Kind::Sprite, {}},
      {"Assets/Pellmont/Res/Sprite/Top/Plate.png", Kind::Sprite, {}},
      {"Assets/Pellmont/Res/Sprite/Top/StripBg.png", Kind::Sprite, {}},
      {"Assets/Pellmont/Res/Sprite/Top/LinkIcon.png", Kind::Sprite, {}},
      {"Assets/Pellmont/Res/Sprite/Top/SetupButton.png", Kind::Sprite, {}},
      {"Assets/Pellmont/Res/Sprite/Top/CountDot.png", Kind::Sprite, {}},
      {"Assets/Pellmont/Res/Sprite/Top/RelicSlot.png", Kind::Sprite, {}},
      {"Assets/Pellmont/Res/Sprite/Character/Name.png", Kind::Sprite, {}},

      // The game screen: its components, the board's places, the anchors, the buttons with their
      // cost labels, the top bar; its own art.
      {"Assets/Pellmont/Res/Prefabs/GameUI.prefab",
       Kind::Template,
       {{"", "Canvas"},
        {"", "GameUI"},
        {"", "BattleManager"},
        {"Board", "UnitManager"},
        {"Board/Wheel/Slot0", "UnitSlot"},
        {"Board/Wheel/Slot15", "UnitSlot"},
        {"Board/Bench/Bench0", "UnitSlot"},
        {"Board/Bench/Bench3", "UnitSlot"},
        {"TopBar", "TopUIManager"},
        {"Buttons/PkButton", "Button"},
        {"Buttons/PkButton/Cost/Value", "Text"},
        {"Buttons/EndButton", "Button"},
        {"Buttons/ExitButton", "Button"},
        {"Buttons/RefreshButton", "Button"},
        {"Buttons/RefreshButton/Price/Value", "Text"}}},
      {"Assets/Pellmont/Res/Sprite/GameUI/GameBg.png", Kind::Sprite, {}},
      {"Assets/Pellmont/Res/Sprite/GameUI/PkButton.png", Kind::Sprite, {}},
      {"Assets/Pellmont/Res/Sprite/GameUI/EndTurnButton.png", Kind::Sprite, {}},
      {"Assets/Pellmont/Res/Sprite/GameUI/ExitButton.png", Kind::Sprite, {}},
      {"Assets/Pellmont/Res/Sprite/GameUI/RefreshButton.png", Kind::Sprite, {}},
      {"Assets/Pellmont/Res/Sprite/GameUI/CostBadge.png", Kind::Sprite, {}},
  };
  return rows;
}

// Rows the game builds from numbers: every monster template, unit picture, faction icon and relic picture.
// Numbered families: "{0}" in the path replaced by first .. last.
struct Family {
  const char* path;
  int first;
  int last;
  Kind kind;
  std::vector<Expect> components;
};

const std::vector<Family>& Families() {
  static const std::vector<Family> families = {
      // The top bar's faction badges (Faction 1 to 5), each with its count label.
      {"Assets/Pellmont/Res/Prefabs/Faction/{0}.prefab", 1, 5, Kind::Template, {{"", "Image"}, {"Label", "Text"}}},
      // The shop offers' backgrounds by rank 0 to 4.
      {"Assets/Pellmont/Res/Sprite/Game/Shop-{0}.png", 0, 4, Kind::Sprite, {}},
      // The enemies' portraits and names by level (11 for every endless level).
      {"Assets/Pellmont/Res/Sprite/Character/{0}.png", 1, 11, Kind::Sprite, {}},
      {"Assets/Pellmont/Res/Sprite/Character/Monster/{0}.png", 1, 11, Kind::Sprite, {}},
  };
  return families;
}

// The families spelt out.
const std::vector<Row>& FamilyRows() {
  static const std::vector<Row> all = [] {
    std::vector<Row> out;
    static std::vector<std::string> paths;  // keeps the spelt-out paths alive for the rows
    paths.reserve(64);
    for (const Family& f : Families()) {
      for (int n = f.first; n <= f.last; ++n) {
        std::string p = f.path;
        p.replace(p.find("{0}"), 3, std::to_string(n));
        paths.push_back(std::move(p));
      }
    }
    size_t k = 0;
    for (const Family& f : Families()) {
      for (int n = f.first; n <= f.last; ++n) out.push_back({paths[k++].c_str(), f.kind, f.components});
    }
    return out;
  }();
  return all;
}

// Rows the game builds from numbers: every monster template, unit picture and faction icon.
const std::vector<Row>& NumberedRows() {
  static const std::vector<Row> rows = [] {
    std::vector<Row> out;
    static std::vector<std::string> paths;
    for (int level = 1; level <= 11; ++level) {
      paths.push_back("Assets/Pellmont/Res/Prefabs/Character/Monster" + std::to_string(level) + ".prefab");
    }
    const size_t monsters = paths.size();
    for (int faction = 1; faction <= 5; ++faction) {
      paths.push_back("Assets/Pellmont/Res/Sprite/Game/Faction-" + std::to_string(faction) + ".png");
    }
    // The 41 units: faction * 100 + number.
    const int perFaction[] = {5, 9, 9, 9, 9};
    for (int faction = 1; faction <= 5; ++faction) {
      for (int n = 1; n <= perFaction[faction - 1]; ++n) {
        paths.push_back("Assets/Pellmont/Res/Sprite/Unit/" + std::to_string(faction) + "/" +
                        std::to_string(faction * 100 + n) + ".png");
      }
    }
    // The 30 relics, 101 to 130: the large card picture and the small strip icon.
    for (int relic = 101; relic <= 130; ++relic) {
      paths.push_back("Assets/Pellmont/Res/Sprite/RelicD/" + std::to_string(relic) + ".png");
      paths.push_back("Assets/Pellmont/Res/Sprite/Relic/" + std::to_string(relic) + ".png");
    }
    for (size_t i = 0; i < paths.size(); ++i) {
      if (i < monsters) {
        out.push_back({paths[i].c_str(),
                       Kind::Template,
                       {{"", "SkeletonAnimation"},
                        {"Shadow", "Image"},
                        {"Body", "Image"},
                        {"Body/Head", "Image"},
                        {"Body/ArmL", "Image"},
                        {"Body/ArmR", "Image"}}});
      } else {
        out.push_back({paths[i].c_str(), Kind::Sprite, {}});
      }
    }
    return out;
  }();
  return rows;
}

Kind KindOfPath(const std::string& path) {
  auto ends = [&](const char* s) { return path.size() >= std::strlen(s) && path.ends_with(s); };
  if (ends(".prefab")) return Kind::Template;
  if (ends(".png")) return Kind::Sprite;
  if (ends(".anim")) return Kind::Animation;
  return Kind::Sound;
}

class ResourcePathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Veltrane::RegisterGameComponents();
    user = fs::temp_directory_path() / ("veltrane_resources_" + std::to_string(::getpid()));
    fs::create_directories(user);
    Engine::Paths::SetPackagedDir(fs::path(VELTRANE_BINARY_DIR) / "game");
    Engine::Paths::SetUserDir(user);
    ASSERT_TRUE(fs::exists(Loader::ConfigPath(Veltrane::Asset::BaseOrUpdate::Base, false)))
        << "the content build has not run";
    auto loading = loader().LoadConfigData();
    ASSERT_TRUE(TestSupport::StepUntilWorkersDone(app, [&] { return loading.IsCompleted(); }));
    ASSERT_TRUE(loader().BaseData) << "the built catalogue does not read";
    owner = Engine::Node::Create("owner");
  }
  void TearDown() override {
    Engine::AssetBundle::UnloadAllAssetBundles(true);
    Engine::Paths::Reset();
    std::error_code ec;
    fs::remove_all(user, ec);
  }
  Loader& loader() { return *Veltrane::Asset::Singleton<Loader>::Instance(); }

  // Loads the resource as what it is; for a template, the copy.
  std::shared_ptr<Engine::Node> Load(const std::string& path, Kind kind, bool& loaded) {
    std::shared_ptr<Engine::Node> clone;
    switch (kind) {
      case Kind::Template:
        clone = loader().Clone(path);
        loaded = clone != nullptr;
        break;
      case Kind::Sprite:
        loaded = loader().LoadAsset<Engine::Sprite>(path, owner.get()) != nullptr;
        break;
      case Kind::Sound:
        loaded = loader().LoadAsset<Engine::AudioClip>(path, owner.get()) != nullptr;
        break;
      case Kind::Animation:
        loaded = loader().LoadAsset<Engine::SkeletonData>(path, owner.get()) != nullptr;
        break;
    }
    return clone;
  }

  Engine::App app;
  fs::path user;
  std::shared_ptr<Engine::Node> owner;
};

}  // namespace

TEST_F(ResourcePathsTest, EveryNamedResourceIsBuiltWithTheComponentsItsCodeExpects) {
  std::vector<Row> all = Rows();
  all.insert(all.end(), NumberedRows().begin(), NumberedRows().end());
  all.insert(all.end(), FamilyRows().begin(), FamilyRows().end());
  for (const Row& row : all) {
    SCOPED_TRACE(row.path);
    Engine::LogCapture log;
    ASSERT_TRUE(loader().CheckAssetRef(row.path)) << "not in the built catalogue";
    bool loaded = false;
    auto clone = Load(row.path, row.kind, loaded);
    EXPECT_TRUE(loaded) << (log.Lines().empty() ? "" : log.Lines().back().text);
    for (const Expect& e : row.components) {
      if (!clone) break;
      Engine::Node* node = *e.node ? clone->Find(e.node) : clone.get();
      ASSERT_TRUE(node) << "no node " << e.node;
      auto type = Engine::ComponentRegistry::Find(e.component);
      ASSERT_TRUE(type) << e.component << " is not a registered component";
      bool found = false;
      for (const auto& c : node->Components()) {
        const Engine::Component& ref = *c;
        found = found || std::type_index(typeid(ref)) == type->type;
      }
      EXPECT_TRUE(found) << "node '" << e.node << "' has no " << e.component;
    }
  }
}

TEST_F(ResourcePathsTest, EveryBuiltResourceLoads) {
  ASSERT_TRUE(loader().BaseData->AssetArray);
  for (const auto& [key, asset] : *loader().BaseData->AssetArray) {
    std::string path = std::string(Loader::AssetRoot) + asset.AssetPath;
    SCOPED_TRACE(path);
    Engine::LogCapture log;
    bool loaded = false;
    Load(path, KindOfPath(path), loaded);
    EXPECT_TRUE(loaded) << (log.Lines().empty() ? "" : log.Lines().back().text);
  }
}
