// The data-wide check: every resource path the game names is in the built catalogue, loads as what
// it is, and (for templates) carries the components its code expects. Code that names a resource
// has its rows in the table, naming the path by the code's own constant or path function (so that
// renaming a path in code cannot leave this test green); literal paths are for resources that only
// templates name.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <typeindex>
#include <vector>

#include "Asset/Loader.h"
#include "Game/Board/GameUI.h"
#include "Game/Board/OnePlayer.h"
#include "Game/Board/OtherPlayer.h"
#include "Game/Board/Unit.h"
#include "Game/Board/UnitManager.h"
#include "Game/Effects/AudioManager.h"
#include "Game/Effects/FloatingMgr.h"
#include "Game/Effects/ToastManager.h"
#include "Game/Effects/ToastMgr.h"
#include "Game/Panels/AdvConfirmUI.h"
#include "Game/Panels/AdvUI.h"
#include "Game/Panels/CharacterUI.h"
#include "Game/Panels/RelicUI.h"
#include "Game/Panels/ResultUI.h"
#include "Game/Panels/SaleUI.h"
#include "Game/Panels/SetupUI.h"
#include "Game/Panels/StartUI.h"
#include "Game/Panels/TopUIManager.h"
#include "Game/Relics/RelicBase.h"
#include "Game/Relics/SelectRelicUI.h"
#include "Game/Shop/Shop.h"
#include "Game/Start/LoginUI.h"
#include "Game/State/PathMgr.h"
#include "Game/State/RelicMap.h"
#include "Game/State/UnitMap.h"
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

// Selects the type that Load asks the loader for. Rows state it outright, while the catalogue-wide
// test derives it from the file extension through KindOfPath.
enum class Kind { Template, Sprite, Sound, Animation };

// One component that must sit on one node of a template's copy. A node that needs several
// components gets one entry for each, as the root of a panel does with "Canvas" and its own
// script.
struct Expect {
  const char* node;       // path from the template's root; "" is the root
  const char* component;  // the registered component type
};

// One resource to check. Components are compared only against the copy that Load returns for a
// Template, so the list stays empty for sprites, sounds and animations.
struct Row {
  std::string path;  // the code's own constant or path function, wherever the code names it
  Kind kind;
  std::vector<Expect> components;
};

// The table is a function-local static, so it is built on the first call, when the test already
// runs. Path constants that are defined in other translation units are therefore initialised
// before they are copied into the rows.
const std::vector<Row>& Rows() {
  // A template row lists the nodes and components to look for, not the template's whole content:
  // extra nodes or components do not fail the test. Entries are matched one by one, so their order
  // within a row has no effect on the result.
  static const std::vector<Row> rows = {
      // The content build's own test template.
      {"Assets/Pellmont/Res/Prefabs/Test.prefab",
       Kind::Template,
       {{"", "Canvas"}, {"", "CanvasScaler"}, {"Badge", "Image"}, {"Title", "Text"}}},
      {"Assets/Pellmont/Res/Sprite/Test/Badge.png", Kind::Sprite, {}},

      // Text toasts.
      {ToastManager::ToastPath, Kind::Template, {{"", "ToastG"}, {"", "CanvasGroup"}, {"Info", "Text"}}},
      {"Assets/Pellmont/Res/Sprite/Toast/ToastBg.png", Kind::Sprite, {}},

      // Icon toasts.
      {ToastMgr::ToastPath, Kind::Template, {{"", "Toast"}, {"Icon", "Image"}, {"Value", "Text"}}},
      {ToastMgr::CoinIconPath, Kind::Sprite, {}},
      {ToastMgr::ShieldIconPath, Kind::Sprite, {}},
      {ToastMgr::HealthIconPath, Kind::Sprite, {}},
      {ToastMgr::AttackIconPath, Kind::Sprite, {}},

      // Fly texts.
      {FloatingMgr::CoinTextPath, Kind::Template, {{"", "Floating"}, {"", "Text"}}},
      {FloatingMgr::ShieldTextPath, Kind::Template, {{"", "Floating"}, {"", "Text"}}},
      {FloatingMgr::HealthTextPath, Kind::Template, {{"", "Floating"}, {"", "Text"}}},
      {FloatingMgr::AttackTextPath, Kind::Template, {{"", "Floating"}, {"", "Text"}}},
      {FloatingMgr::DmgAmpTextPath, Kind::Template, {{"", "Floating"}, {"", "Text"}}},

      // The sign-in panel.
      {LoginUI::ResPath,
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
      {Unit::ResPath,
       Kind::Template,
       {{"", "Unit"},
        {"", "CanvasGroup"},
        {"Avatar", "Image"},
        {"Stars/Star1", "Image"},
        {"Stars/Star2", "Image"},
        {"Stars/Star3", "Image"},
        {"Attack/Label", "Text"}}},
      {UnitManager::HighLightPath, Kind::Template, {{"", "Image"}}},
      {UnitManager::BoxPath, Kind::Template, {{"", "Image"}}},
      {UnitManager::LockPath, Kind::Template, {{"", "Image"}}},
      {"Assets/Pellmont/Res/Sprite/Board/Slot.png", Kind::Sprite, {}},
      {"Assets/Pellmont/Res/Sprite/Board/BenchSlot.png", Kind::Sprite, {}},

      // The hero and the enemy views.
      {OnePlayer::ResPath,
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
      {OtherPlayer::ResPath,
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
      {SelectRelicUI::ResPath,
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
      {RelicBase::ResPath,
       Kind::Template,
       {{"", "RelicBase"}, {"", "Button"}, {"", "Image"}, {"Icon", "Image"}, {"Name", "Text"}, {"Detail", "Text"}}},
      // The settings panel.
      {SetupUI::ResPath,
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
      {AdvConfirmUI::ResPath,
       Kind::Template,
       {{"", "Canvas"},
        {"", "GraphicRaycaster"},
        {"", "AdvConfirmUI"},
        {"AdvBg", "Image"},
        {"AdvBg/Content", "Text"},
        {"AdvBg/FirstBtn", "Button"},
        {"AdvBg/FirstBtn/Label", "Text"}}},
      // The top bar's relic icon.
      {TopUIManager::RelicIconPath, Kind::Template, {{"", "Image"}, {"", "Button"}}},
      // A shop offer.
      {Shop::ResPath,
       Kind::Template,
       {{"", "Shop"},
        {"", "CanvasGroup"},
        {"RankBg", "Image"},
        {"Faction", "Image"},
        {"Avatar", "Image"},
        {"AttackRow/Value", "Text"},
        {"CoinRow/Value", "Text"}}},
      // The level's result and the level intro.
      {ResultUI::ResPath,
       Kind::Template,
       {{"", "Canvas"},
        {"", "GraphicRaycaster"},
        {"", "ResultUI"},
        {"ResultBg", "Image"},
        {"ResultBg/Victory", "Image"},
        {"ResultBg/Defeat", "Image"},
        {"ResultBg/Level/LevelNumber", "Text"},
        {"ResultBg/Base/BaseScore", "Text"},
        {"ResultBg/Turn/TurnScore", "Text"},
        {"ResultBg/LevelTotal/LevelScore", "Text"},
        {"ResultBg/All/AllScore", "Text"},
        {"ResultBg/NewScore", "Text"},
        {"ResultBg/RestartNext", "Button"},
        {"ResultBg/RestartNext/Label", "Text"},
        {"ResultBg/Leaderboard", "Button"}}},
      {StartUI::ResPath,
       Kind::Template,
       {{"", "Canvas"},
        {"", "StartUI"},
        {"StartBg/Avatar", "Image"},
        {"StartBg/MonsterName", "Image"},
        {"StartBg/Info", "Text"}}},
      // The relic detail, the unit popup and the character card.
      {RelicUI::ResPath,
       Kind::Template,
       {{"", "Canvas"},
        {"", "RelicUI"},
        {"RelicBase/Icon", "Image"},
        {"RelicBase/Name", "Text"},
        {"RelicBase/Detail", "Text"},
        {"RelicBase/Close", "Button"}}},
      {SaleUI::ResPath,
       Kind::Template,
       {{"", "Canvas"},
        {"", "SaleUI"},
        {"SaleBg/Title", "Text"},
        {"SaleBg/FactionName", "Text"},
        {"SaleBg/Faction", "Image"},
        {"SaleBg/UnitAvatar", "Image"},
        {"SaleBg/Attack/AttackLabel", "Text"},
        {"SaleBg/Extra/ExtraLabel", "Text"},
        {"SaleBg/Detail", "Text"},
        {"SaleBg/Sale", "Button"},
        {"SaleBg/Sale/SalePriceLabel", "Text"},
        {"SaleBg/Close", "Button"}}},
      {CharacterUI::ResPath,
       Kind::Template,
       {{"", "Canvas"},
        {"", "CharacterUI"},
        {"CharacterBg/Name", "Image"},
        {"CharacterBg/Content", "Text"},
        {"CharacterBg/Close", "Button"}}},
      // The video offer.
      {AdvUI::ResPath,
       Kind::Template,
       {{"", "Canvas"}, {"", "AdvUI"}, {"TipBg/Content", "Text"}, {"TipBg/No", "Button"}, {"TipBg/Yes", "Button"}}},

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
      {CharacterUI::HeroPicture, Kind::Sprite, {}},

      // The game screen: its components, the board's places, the anchors, the buttons with their
      // cost labels, the top bar; its own art.
      {GameUI::ResPath,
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
  // The caller gets a reference to the shared table. The test copies it before appending to it, so
  // the static itself stays as built.
  return rows;
}

// Rows the code builds with its own path functions and lists: every sound, monster template, unit
// picture, faction icon and badge, relic picture and start-panel picture.
const std::vector<Row>& CodeRows() {
  // The lambda is called on the spot, so the loops run once and the finished list is kept for
  // later calls. Like the table above, it is filled on first use, when the unit and relic data and
  // the path functions can be called.
  static const std::vector<Row> rows = [] {
    std::vector<Row> out;
    // Paths already added. The loops ask for paths by level, unit or relic, and different inputs
    // may lead to the same file; without this set such a file would be loaded and reported several
    // times.
    std::set<std::string> seen;
    // Adds a row unless the path is already present. The first call for a path wins: a later call
    // with the same path but another kind or component list changes nothing, so expectations for
    // one path belong in one place.
    auto add = [&](std::string path, Kind kind, std::vector<Expect> components = {}) {
      // The set takes its own copy of the path during insert, which is why the string can still be
      // moved into the row afterwards.
      if (seen.insert(path).second) out.push_back({std::move(path), kind, std::move(components)});
    };
    // Sound effects and music.
    for (const char* path : AudioManager::EffectPaths()) add(path, Kind::Sound);
    // Attack sounds are a separate list from the effects above. A path that appears in both goes
    // in once, through the check in add.
    for (const char* path : AudioManager::AttackPaths) add(path, Kind::Sound);
    // The music and the battle-start sound have constants of their own, so they are added by name
    // next to the two lists.
    add(AudioManager::BackMusicPath, Kind::Sound);
    add(AudioManager::StartBattlePath, Kind::Sound);
    // The monster avatars: one template per scripted level, 11 for every endless level.
    for (int level = 1; level <= 12; ++level) {
      // The loop passes level numbers and lets the game's own function choose the template, so the
      // mapping from level to file is tested along with the files. When two levels lead to one
      // template, the second add is dropped. The nodes listed are the skeleton's root, the shadow
      // and the body with its head and arms.
      add(OtherPlayer::MonsterPath(level), Kind::Template,
          {{"", "SkeletonAnimation"},
           {"Shadow", "Image"},
           {"Body", "Image"},
           {"Body/Head", "Image"},
           {"Body/ArmL", "Image"},
           {"Body/ArmR", "Image"}});
    }
    // Every unit's picture and its faction's icon.
    for (const auto& [id, unit] : UnitMap::Dic()) {
      // The path functions take the unit itself, so the loop covers whatever the unit table holds:
      // a unit added there is checked here without a new row.
      add(PathMgr::GetUnitAvatarPath(*unit), Kind::Sprite);
      // Units whose faction path is the same produce one row between them.
      add(PathMgr::GetFactionPath(*unit), Kind::Sprite);
    }
    // The top bar's faction badges (Faction 1 to 5), each with its count label.
    for (int faction = 1; faction <= 5; ++faction) {
      // Both bounds are included, so the numbers 1, 2, 3, 4 and 5 are asked for. A further faction
      // needs the upper bound raised, since nothing here reads the count from the game's data.
      add(TopUIManager::FactionBadgePath(faction), Kind::Template, {{"", "Image"}, {"Label", "Text"}});
    }
    // Every relic's large card picture and small strip icon.
    for (RelicId relic : RelicMap::GetAllRelicIds()) {
      // Three functions are asked for each relic, because the relic card, the detail panel and the
      // top bar each name their picture through their own. If two of them give the same path, one
      // row remains.
      add(RelicBase::IconPathOf(relic), Kind::Sprite);
      // The detail panel's own path function, asked separately so that a change in it alone is
      // noticed.
      add(RelicUI::PicturePath(relic), Kind::Sprite);
      // The picture for the top bar's strip. The icon's template is a different resource and has
      // its row in the fixed table.
      add(TopUIManager::RelicPicturePath(relic), Kind::Sprite);
    }
    // The shop offers' backgrounds by rank.
    for (int rank = 0; rank <= 4; ++rank) add(Shop::RankPath(rank), Kind::Sprite);
    // The start panel's enemy portrait and name for every scripted level and the endless ones.
    for (int level = 1; level <= 12; ++level) {
      // The portrait and name paths take a picture number, not a level. Converting first, as here,
      // keeps the test on the same route from level to file; passing the level directly could ask
      // for a picture that no level uses.
      int picture = StartUI::PictureNumber(level);
      add(StartUI::AvatarPath(picture), Kind::Sprite);
      add(StartUI::NamePath(picture), Kind::Sprite);
    }
    // The rows keep the order in which they were added; the set served only to filter them.
    return out;
  }();
  return rows;
}

// Tells the kind of a catalogue entry, for which no row states it.
// "Assets/Pellmont/Res/Prefabs/Character/Hero.anim" fails the first two tests and matches the
// third, giving Animation. Whatever has none of the three endings is taken for a sound, so a
// resource of a new type needs a line here or it will be loaded as an AudioClip.
Kind KindOfPath(const std::string& path) {
  // The comparison is case-sensitive: ".PNG" would not count as a picture and would fall through
  // to Sound.
  auto ends = [&](const char* s) { return path.size() >= std::strlen(s) && path.ends_with(s); };
  if (ends(".prefab")) return Kind::Template;
  if (ends(".png")) return Kind::Sprite;
  if (ends(".anim")) return Kind::Animation;
  return Kind::Sound;
}

// Runs the real loader against the output of the content build instead of made-up bundles, so both
// tests need that build to have run first. Each test gets a new App and user directory, and loads
// the catalogue again.
class ResourcePathsTest : public ::testing::Test {
 protected:
  // The order matters: component types are registered before a template is instantiated, and both
  // directories are set before the loader looks for its catalogue. A failed ASSERT here skips the
  // test body, but TearDown still runs.
  void SetUp() override {
    // Makes the game's component names known to the registry. Copies of templates are built from
    // such names, and the test looks up the names in its rows in the same registry.
    Veltrane::RegisterGameComponents();
    // The process id keeps test processes that run at the same time from sharing, and deleting,
    // one another's directory.
    user = fs::temp_directory_path() / ("veltrane_resources_" + std::to_string(::getpid()));
    fs::create_directories(user);
    // The packaged files come from the build tree's "game" directory, with the tree's location
    // supplied by the macro VELTRANE_BINARY_DIR.
    Engine::Paths::SetPackagedDir(fs::path(VELTRANE_BINARY_DIR) / "game");
    Engine::Paths::SetUserDir(user);
    // Checked before loading so that a missing content build is reported as such, and not as a
    // long list of resources that fail.
    ASSERT_TRUE(fs::exists(Loader::ConfigPath(Veltrane::Asset::BaseOrUpdate::Base, false)))
        << "the content build has not run";
    auto loading = loader().LoadConfigData();
    // The load finishes with the help of worker threads and of frames, so the app is stepped until
    // the task reports completion. The task must stay alive for as long as the lambda refers to
    // it.
    ASSERT_TRUE(TestSupport::StepUntilWorkersDone(app, [&] { return loading.IsCompleted(); }));
    // Completion alone does not show that the catalogue was read, so the data is checked as well;
    // both tests depend on it, and the second one dereferences it.
    ASSERT_TRUE(loader().BaseData) << "the built catalogue does not read";
    // Stands in as the holder of every sprite, sound and animation a test loads. One node serves
    // the whole test, so none of those loads depends on a holder that has already gone.
    owner = Engine::Node::Create("owner");
  }
  // Undoes what lives outside the fixture: open bundles and the two directories are static state
  // that the next test in this process would otherwise inherit.
  void TearDown() override {
    Engine::AssetBundle::UnloadAllAssetBundles(true);
    Engine::Paths::Reset();
    // With an error code passed in, remove_all reports trouble through it instead of throwing, so
    // a leftover file cannot turn a passed test into a failed one.
    std::error_code ec;
    fs::remove_all(user, ec);
  }
  // The loader is a singleton shared with the game code, not an object of the fixture, hence the
  // clean-up of its surroundings in TearDown.
  Loader& loader() { return *Veltrane::Asset::Singleton<Loader>::Instance(); }

  // Loads the resource as what it is; for a template, the copy.
  std::shared_ptr<Engine::Node> Load(const std::string& path, Kind kind, bool& loaded) {
    // Stays null for everything but a template, which is why success is reported through the
    // separate flag and not through the return value.
    std::shared_ptr<Engine::Node> clone;
    switch (kind) {
      case Kind::Template:
        // For a template the check goes further than loading: a file that can be read but not
        // instantiated, for example because of an unknown component type, gives null and counts as
        // not loaded.
        clone = loader().Clone(path);
        loaded = clone != nullptr;
        break;
      case Kind::Sprite:
        // The requested type is part of the check. Only whether a pointer came back is kept, since
        // the owner node stands as the holder.
        loaded = loader().LoadAsset<Engine::Sprite>(path, owner.get()) != nullptr;
        break;
      case Kind::Sound:
        // Sounds take the same route with AudioClip as the type; effects and music are not told
        // apart.
        loaded = loader().LoadAsset<Engine::AudioClip>(path, owner.get()) != nullptr;
        break;
      case Kind::Animation:
        // An .anim file is requested as skeleton data, separately from the template whose
        // SkeletonAnimation plays it.
        loaded = loader().LoadAsset<Engine::SkeletonData>(path, owner.get()) != nullptr;
        break;
    }
    // The caller must hold the returned pointer while it walks the copy's nodes.
    return clone;
  }

  // Declared first and so destroyed last: the owner node below goes away while the app still
  // exists.
  Engine::App app;
  fs::path user;
  std::shared_ptr<Engine::Node> owner;
};

}  // namespace

// Goes from the code's names to the built data, in three steps for each row: the path is in the
// catalogue, it loads as its kind, and the expected components are on the copy. A failed ASSERT
// ends the whole test at that row, while a failed EXPECT lets the remaining rows be checked.
TEST_F(ResourcePathsTest, EveryNamedResourceIsBuiltWithTheComponentsItsCodeExpects) {
  // A copy, so that the generated rows can follow the fixed ones in a single loop. Repeats are
  // filtered only inside CodeRows, so a path present in both tables is simply checked twice.
  std::vector<Row> all = Rows();
  all.insert(all.end(), CodeRows().begin(), CodeRows().end());
  for (const Row& row : all) {
    SCOPED_TRACE(row.path);
    // Created anew for each row, so the last captured line belongs to this row's load and not to
    // an earlier one.
    Engine::LogCapture log;
    // Asked before loading, to tell a path that the catalogue does not know from a resource that
    // is listed but does not load.
    ASSERT_TRUE(loader().CheckAssetRef(row.path)) << "not in the built catalogue";
    bool loaded = false;
    auto clone = Load(row.path, row.kind, loaded);
    // The last log line serves as the reason in the failure message. The emptiness test is needed
    // because back() on an empty list is undefined.
    EXPECT_TRUE(loaded) << (log.Lines().empty() ? "" : log.Lines().back().text);
    for (const Expect& e : row.components) {
      // There is no copy for a resource that is not a template or that failed to load; the failure
      // has been reported just above, so the components are skipped without further messages.
      if (!clone) break;
      // An empty path means the root and is answered without a search: "" gives the copy itself,
      // while "Stars/Star1" goes through Find, which starts from the root's children.
      Engine::Node* node = *e.node ? clone->Find(e.node) : clone.get();
      ASSERT_TRUE(node) << "no node " << e.node;
      auto type = Engine::ComponentRegistry::Find(e.component);
      // A misspelt name in the table, or a type missing from the registration, stops here with its
      // own message. Otherwise it would look like a fault in the template.
      ASSERT_TRUE(type) << e.component << " is not a registered component";
      bool found = false;
      for (const auto& c : node->Components()) {
        // Applied to a reference to a polymorphic object, typeid gives the type the object really
        // has, not Engine::Component.
        const Engine::Component& ref = *c;
        // The types must be identical: a component derived from the expected one does not count.
        // Earlier matches are kept, so the position of the component on the node makes no
        // difference.
        found = found || std::type_index(typeid(ref)) == type->type;
      }
      EXPECT_TRUE(found) << "node '" << e.node << "' has no " << e.component;
    }
  }
}

// Goes the other way, from the built catalogue to the loader, and so also covers resources that no
// row names. It checks loading only, since there are no expectations for such entries.
TEST_F(ResourcePathsTest, EveryBuiltResourceLoads) {
  // The array is held through a pointer, which the loop below dereferences.
  ASSERT_TRUE(loader().BaseData->AssetArray);
  for (const auto& [key, asset] : *loader().BaseData->AssetArray) {
    // The catalogue keeps paths without the leading root, whereas the loader's methods take the
    // full path, so the root is put back in front.
    std::string path = std::string(Loader::AssetRoot) + asset.AssetPath;
    SCOPED_TRACE(path);
    Engine::LogCapture log;
    bool loaded = false;
    // The returned copy is dropped at once; the flag alone decides, and a failure does not keep
    // the remaining entries from being tried.
    Load(path, KindOfPath(path), loaded);
    EXPECT_TRUE(loaded) << (log.Lines().empty() ? "" : log.Lines().back().text);
  }
}
