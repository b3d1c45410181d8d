/*
 * Drives the game screen from its creation to its removal: it loads assets ahead, builds the
 * board, shop, top bar and character views behind a cover, then runs spins and turn changes. The
 * spin and end-turn handlers ask `matrix` for permission, take a phase as a PhaseScope and hand it
 * to a detached coroutine, so the phase lasts as long as the work. Ending a turn leads through the
 * EnemyTurn event to the enemy's attack, then EndTurn and BeginTurn. Coroutines keep the screen
 * through `self` and fetch its components when they need them.
 */
#include "Game/Board/GameUI.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "Asset/Loader.h"
#include "Asset/Singleton.h"
#include "Base/Events.h"
#include "Game/Battle/BattleManager.h"
#include "Game/Board/GameUIFace.h"
#include "Game/Board/OnePlayer.h"
#include "Game/Board/OtherPlayer.h"
#include "Game/Board/Unit.h"
#include "Game/Board/UnitManager.h"
#include "Game/Board/UnitSlot.h"
#include "Game/Effects/AudioManager.h"
#include "Game/Effects/GameScreenCanvas.h"
#include "Game/Effects/ToastManager.h"
#include "Game/Panels/AdvUI.h"
#include "Game/Panels/AdvUITool.h"
#include "Game/Panels/StartUI.h"
#include "Game/Panels/TopUIManager.h"
#include "Game/Shop/Shop.h"
#include "Game/Shop/ShopManager.h"
#include "Game/Start/LoginUI.h"
#include "Game/State/GameLogic.h"
#include "Game/State/LiveScreen.h"
#include "Game/State/PathMgr.h"
#include "Game/State/RelicManager.h"
#include "Game/State/UnitActor.h"
#include "Game/State/UnitMap.h"
#include "Main/Main.h"
#include "Utils/GameFormat.h"
#include "engine/asset/ComponentRegistry.h"
#include "engine/asset/Template.h"
#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/task/Scheduler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectLayout.h"

namespace {

using Veltrane::Asset::Singleton;

AudioManager& Audio() { return *Singleton<AudioManager>::Instance(); }

// A load ahead whose outcome nobody needs (a failure was logged; the start sequence meets it again).
Engine::Task<void> Settled(Engine::Task<bool> loading) { co_await loading; }

// Signing in opens this screen. Named once at start-up, before anything signs in; a test may name a
// screen of its own afterwards.
[[maybe_unused]] const bool kOpenedBySignIn = [] {
  // The constant exists only so that its initialiser makes this call during static initialisation.
  LoginUI::SetGameScreen<GameUI>();
  return true;
}();

}  // namespace

// Starts every load first and then waits for them together, so they can overlap. The paths are
// chosen from the current level, the unit catalogue and the starting board; without a player
// record the level counts as 1.
Engine::Task<void> GameUI::Preload(Engine::Object* owner) {
  auto* loader = Singleton<Veltrane::Asset::Loader>::Instance();
  std::vector<Engine::Task<void>> loads;
  // The type goes with the path because templates and sprites are both requested through this one
  // helper. Capturing by reference is enough, as the helper is used only before the coroutine
  // waits.
  const auto ahead = [&](std::string path, std::type_index type) {
    loads.push_back(Settled(loader->Preload_Async(std::move(path), owner, type)));
  };
  const std::type_index copy = typeid(Engine::Template), picture = typeid(Engine::Sprite);
  std::shared_ptr<PlayerDB> player = GameLogic::Instance()->playerDB;
  const int level = player ? player->LevelId : 1;
  for (const char* path : {ResPath.c_str(), UnitManager::HighLightPath, UnitManager::BoxPath, UnitManager::LockPath,
                           Unit::ResPath, OtherPlayerPath, OnePlayerPath, Shop::ResPath, StartUI::ResPath.c_str()})
    ahead(path, copy);
  ahead(OtherPlayer::MonsterPath(level), copy);
  const int intro = StartUI::PictureNumber(level);
  ahead(StartUI::AvatarPath(intro), picture);
  ahead(StartUI::NamePath(intro), picture);
  // These sets keep a picture from being requested twice: insert().second is true only for the
  // first unit of a faction or rank. Ten units from three factions ask for three faction pictures,
  // but for an avatar each.
  std::set<int> factions, ranks;
  for (const auto& [id, unit] : UnitMap::Dic()) {
    ahead(PathMgr::GetUnitAvatarPath(*unit), picture);
    if (factions.insert(static_cast<int>(unit->faction)).second) ahead(PathMgr::GetFactionPath(*unit), picture);
    if (ranks.insert(unit->rank).second) ahead(Shop::RankPath(unit->rank), picture);
  }
  // The top bar's badges of the factions a run starts with.
  std::set<int> badges;
  for (const std::shared_ptr<UnitActor>& unit : GameLogic::InitCircleData())
    if (unit && unit->oneUnit && badges.insert(static_cast<int>(unit->oneUnit->faction)).second)
      ahead(TopUIManager::FactionBadgePath(static_cast<int>(unit->oneUnit->faction)), copy);
  Engine::Task<void> all = Engine::WhenAll(std::move(loads));
  co_await all;
}

void GameUI::Register() {
  Engine::ComponentRegistry::Register<GameUI>("GameUI")
      .Field("exitButton", &GameUI::exitButton)
      .Field("freshButton", &GameUI::freshButton)
      .Field("freshLabel", &GameUI::freshLabel)
      .Field("pkButton", &GameUI::pkButton)
      .Field("pkLabel", &GameUI::pkLabel)
      .Field("endButton", &GameUI::endButton)
      .Field("one", &GameUI::one)
      .Field("other", &GameUI::other)
      .Field("canvas", &GameUI::canvas)
      .Field("unitManager", &GameUI::unitManager)
      .Field("battleManager", &GameUI::battleManager)
      .Field("shopManager", &GameUI::shopManager)
      .Field("topUIManager", &GameUI::topUIManager);
}

UnitSlot* GameUI::GetUnitSlot(int slotIndex) const {
  ::UnitManager* board = GetUnitManager();
  return board ? board->GetUnitSlot(slotIndex) : nullptr;
}

// Puts both prices back to their values at the start of a turn. Each value is set before its label
// is written, because the labels read the members; the refresh flag too is set before the refresh
// label asks whether a refresh is free.
void GameUI::ResetCost() {
  shopRefreshCost = 2;
  IsFirstRefreshThisTurn = true;
  UpdateFreshLabel();
  pkCost = 0;
  UpdatePKLabel();
}

// ---------------------------------------------------------------- lifecycle

void GameUI::Awake() {
  instance = this;
  LiveScreen::Install(*this, std::make_shared<GameUIFace>(this));
  // Done in Awake rather than Start, so the cover is up before the start sequence begins to build
  // anything.
  Cover();
  // The lookup asks `instance` on each call instead of keeping a canvas pointer, so it answers
  // null when there is no screen.
  GameScreenCanvas::SetLookup([] {
    GameUI* screen = instance.Get();
    return screen ? screen->canvas.Get() : nullptr;
  });
}

// Nothing waits for this coroutine directly; its outcome is handed on through `startDone_`.
void GameUI::Start() { RunStart().Forget(); }

// Tells whether a point, in the same coordinates as WorldBounds, lies on the spin button, the
// refresh button or a shop card. A node that is inactive, itself or through a parent, does not
// count.
bool GameUI::ActsUnderPopups(Engine::Vec2 design) const {
  const auto on = [&](const Engine::Node* node) {
    return node && node->ActiveInHierarchy() && Engine::RectLayout::WorldBounds(*node).Contains(design);
  };
  for (const Engine::Ref<Engine::Button>& button : {pkButton, freshButton})
    if (Engine::Button* b = button.Get(); b && on(b->GetNode())) return true;
  if (ShopManager* shop = shopManager.Get()) {
    for (const Engine::Ref<Shop>& offer : shop->shopList)
      if (Shop* card = offer.Get(); card && on(card->GetNode())) return true;
  }
  return false;
}

void GameUI::Cover() {
  Engine::Node* root = GetNode();
  // A second call while a cover is recorded adds no second one.
  if (!root || cover_) return;
  std::shared_ptr<Engine::Node> cover = Engine::Node::Create(CoverName, root);
  // Anchors from corner to corner with a size delta of zero make the cover fill its parent
  // whatever size that has.
  cover->SetAnchors({0, 0}, {1, 1});
  cover->SetSizeDelta({0, 0});
  cover->AddComponent<Engine::Image>()->SetColor(Engine::Color::RGBA8(0x18, 0x12, 0x30));
  // The screen's own background picture, where it has one, as it lies on the screen.
  if (Engine::Node* bg = root->Find("Background")) {
    auto* picture = bg->GetComponent<Engine::Image>();
    if (picture && picture->GetSprite()) {
      std::shared_ptr<Engine::Node> copy = Engine::Node::Create("Background", cover.get());
      copy->SetAnchors(bg->AnchorMin(), bg->AnchorMax());
      copy->SetSizeDelta(bg->SizeDelta());
      copy->SetLocalPosition(bg->LocalPosition());
      copy->SetLocalScale(bg->LocalScale());
      auto* image = copy->AddComponent<Engine::Image>();
      image->SetSprite(picture->GetSprite());
      image->SetRaycastTarget(false);
    }
  }
  // Moved behind all present siblings in the child order, so that it is drawn over them.
  cover->SetAsLastSibling();
  cover_ = cover.get();
}

// Does nothing when the cover is already gone. RunStart relies on this: a failure in the intro
// reaches its handler after the cover was removed in the normal way.
void GameUI::Uncover() {
  if (Engine::Node* cover = cover_.Get()) cover->Destroy();
  cover_.Reset();
}

void GameUI::OnDestroy() {
  LiveScreen::Remove(*this);
  DestroyEvent();
  // A turn change that was pressed but not yet taken over would otherwise keep its phase held.
  pendingTurnChange_.Reset();
}

// Wraps the start steps so that they always report an end: success completes `startDone_`, and a
// failure removes the cover, stores the exception there and is thrown on. Without the catch, a
// failed step would leave the player facing the cover and waiters on `startDone_` without an
// answer.
Engine::Task<void> GameUI::RunStart() {
  std::shared_ptr<GameUI> self = Engine::SharedOf(this);
  try {
    Engine::Task<void> steps = self->RunStartSteps();
    co_await steps;
  } catch (...) {
    self->Uncover();
    self->startDone_.TrySetException(std::current_exception());
    throw;
  }
  self->startDone_.TrySetResult();
}

Engine::Task<void> GameUI::RunStartSteps() {
  std::shared_ptr<GameUI> self = Engine::SharedOf(this);
  co_await Engine::BindTo(self.get());
  // Nothing else may happen on the screen before the first turn's start has run.
  PhaseScope starting = self->matrix->Hold(Matrix::Phase::TurnChange);

  // The order that follows matters: the game logic is initialised before it is given to the board,
  // battle, shop and top bar, and the board is built before the battle receives it.
  self->gameLogic = GameLogic::Instance();
  self->gameLogic->Init();
  Audio().PlayBackMusic().Forget();

  self->unitManagerProperty = self->unitManager;
  if (std::shared_ptr<::UnitManager> board = self->unitManager.Lock()) {
    Engine::Task<void> building = board->Init(self->gameLogic, self->canvas.Get());
    co_await building;
  }

  if (BattleManager* battle = self->battleManager.Get()) battle->Init(self->gameLogic, self->unitManager.Get());
  if (ShopManager* shop = self->shopManager.Get()) shop->Init(self->gameLogic, self->canvas.Get());
  if (TopUIManager* top = self->topUIManager.Get()) top->gameLogic = self->gameLogic;
  // RunOnePK reads this flag to decide whether the end-of-spin effects run, so it is cleared
  // before any spin can happen.
  self->matrix->ResetBattleEnd();

  if (std::shared_ptr<TopUIManager> top = self->topUIManager.Lock()) {
    Engine::Task<void> bar = top->InitTop();
    co_await bar;
  }

  Engine::Task<void> enemy = self->InitOtherPlayer();
  co_await enemy;
  Engine::Task<void> hero = self->InitOnePlayer();
  co_await hero;

  if (std::shared_ptr<::UnitManager> board = self->unitManager.Lock()) {
    Engine::Task<void> bench = board->InitBench();
    co_await bench;
  }
  if (std::shared_ptr<ShopManager> shop = self->shopManager.Lock()) {
    Engine::Task<void> offers = shop->InitShop();
    co_await offers;
  }

  // Clicks and events are connected only now, when the board, the views and the shop offers are in
  // place, so a handler cannot meet a half-built screen.
  self->InitButton();
  self->UpdateFreshLabel();
  self->UpdatePKLabel();
  self->InitEvent();
  RelicManager::ExecuteOnlyOnce();
  // The cover goes before the intro, so the finished screen lies beneath it.
  self->Uncover();

  Engine::Task<void> intro = self->RunIntro();
  co_await intro;

  // The run's first turn keeps the costs the screen was made with and the offers made above.
  std::shared_ptr<GameData> turns = self->gameLogic->gameData;
  // This calls the turn record's BeginTurn, not the screen's own, which would also redraw the shop
  // and reset the prices.
  if (turns) {
    Engine::Task<void> firstTurn = turns->BeginTurn();
    co_await firstTurn;
  }
}

Engine::Task<void> GameUI::RunIntro() {
  std::shared_ptr<GameUI> self = Engine::SharedOf(this);
  co_await Engine::BindTo(self.get());
  Engine::Task<void> intro = StartUI::Show();
  co_await intro;
}

Engine::Task<void> GameUI::InitOnePlayer() {
  std::shared_ptr<GameUI> self = Engine::SharedOf(this);
  co_await Engine::BindTo(self.get());
  Engine::Task<std::shared_ptr<Engine::Node>> cloning =
      Singleton<Veltrane::Asset::Loader>::Instance()->Clone_Async(OnePlayerPath);
  std::shared_ptr<Engine::Node> view = co_await cloning;
  // A failed clone leaves `onePlayer` as it was, and the start sequence goes on without the hero
  // view.
  if (!view) co_return;
  view->SetParent(self->one.Get(), false);
  view->SetLocalPosition(Engine::Vec3(0, 0, 0));
  view->SetLocalScale(Engine::Vec3(1, 1, 1));
  self->onePlayer = view->GetComponent<::OnePlayer>();
}

Engine::Task<void> GameUI::InitOtherPlayer() {
  std::shared_ptr<GameUI> self = Engine::SharedOf(this);
  co_await Engine::BindTo(self.get());
  Engine::Task<std::shared_ptr<Engine::Node>> cloning =
      Singleton<Veltrane::Asset::Loader>::Instance()->Clone_Async(OtherPlayerPath);
  std::shared_ptr<Engine::Node> view = co_await cloning;
  if (!view) co_return;
  view->SetParent(self->other.Get(), false);
  view->SetLocalPosition(Engine::Vec3(0, 0, 0));
  view->SetLocalScale(Engine::Vec3(1, 1, 1));
  self->otherPlayer = view->GetComponent<::OtherPlayer>();
  // The avatar is awaited here, so the start sequence does not reach the hero view until the
  // enemy's picture update has finished.
  if (std::shared_ptr<::OtherPlayer> enemy = self->otherPlayer.Lock()) {
    Engine::Task<void> avatar = enemy->UpdateAvatar();
    co_await avatar;
  }
}

// Shows the button's node and connects its click to a member function. A null button is skipped,
// so a screen whose template lacks one of the buttons still starts.
void GameUI::BindClick(Engine::Button* button, void (GameUI::*handler)()) {
  if (!button) return;
  if (Engine::Node* node = button->GetNode()) node->SetActive(true);
  // The listener holds a Ref and not `this`, and looks the screen up at each click; a click that
  // finds no screen does nothing.
  Engine::Ref<GameUI> self(this);
  button->OnClick().AddListener([self, handler] {
    if (GameUI* screen = self.Get()) (screen->*handler)();
  });
}

void GameUI::InitButton() {
  BindClick(exitButton.Get(), &GameUI::OnExitClick);
  BindClick(freshButton.Get(), &GameUI::OnShopRefresh);
  BindClick(pkButton.Get(), &GameUI::OnPKClick);
  BindClick(endButton.Get(), &GameUI::OnEndTurnClick);
  // The label's parent is switched on separately, since BindClick activates only the button's own
  // node.
  if (Engine::Text* label = pkLabel.Get()) {
    if (Engine::Node* node = label->GetNode(); node && node->Parent()) node->Parent()->SetActive(true);
  }
}

void GameUI::InitEvent() {
  // Guards against a second registration, which would make each event reach its handlers twice.
  // DestroyEvent clears the flag and removes the same set, so a listener added here must be
  // removed there as well.
  if (listening_) return;
  listening_ = true;
  if (TopUIManager* top = topUIManager.Get()) {
    // Remembers the exact object that was registered; by the time of DestroyEvent the
    // `topUIManager` reference may no longer lead to it.
    listenedTop_ = top;
    Base::Events::CoinChange::AddListener(top, &TopUIManager::OnCoinChange);
    Base::Events::CircleDataChange::AddListener(top, &TopUIManager::OnCircleDataChange);
    // Link changes share the handler of the circle data, yet they are a separate event and need a
    // removal of their own.
    Base::Events::LinkDataChange::AddListener(top, &TopUIManager::OnCircleDataChange);
  }
  Base::Events::EnemyTurn::AddListener(this, &GameUI::OnEnemyTurn);
  Base::Events::OnAdVideoClosed::AddListener(this, &GameUI::OnAdVideoClosed);
}

void GameUI::DestroyEvent() {
  if (!listening_) return;
  listening_ = false;
  // The top bar goes with this screen; its listeners are removed by identity (the pointer is not
  // used otherwise), so none is left behind for an object that might later get its address.
  if (TopUIManager* top = std::exchange(listenedTop_, nullptr)) {
    Base::Events::CoinChange::RemoveListener(top, &TopUIManager::OnCoinChange);
    Base::Events::CircleDataChange::RemoveListener(top, &TopUIManager::OnCircleDataChange);
    Base::Events::LinkDataChange::RemoveListener(top, &TopUIManager::OnCircleDataChange);
  }
  Base::Events::EnemyTurn::RemoveListener(this, &GameUI::OnEnemyTurn);
  Base::Events::OnAdVideoClosed::RemoveListener(this, &GameUI::OnAdVideoClosed);
}

// ---------------------------------------------------------------- costs and labels

void GameUI::UpdatePKCost() {
  // After a reset the spin prices run 0, 2, 4, 6. With the Waterwheel relic each step is 2 - 1 =
  // 1, so they run 0, 1, 2, 3. The relic is checked at each step, so gaining it midway changes
  // only the later steps, and max keeps the price from going below 0.
  pkCost += 2;
  // `gameLogic` is set by the start sequence; the fallback to the singleton covers calls made
  // before that.
  GameLogic* logic = gameLogic ? gameLogic : GameLogic::Instance();
  if (logic->playerDB && logic->playerDB->RelicSet.count(RelicId::Waterwheel)) pkCost = std::max(pkCost - 1, 0);
}

void GameUI::UpdatePKLabel() {
  if (Engine::Text* label = pkLabel.Get()) label->SetText(GameFormat::FormatNumber(pkCost));
}

void GameUI::UpdateFreshLabel() {
  if (Engine::Text* label = freshLabel.Get()) {
    // A free refresh only shows as 0. `shopRefreshCost` keeps its value, so the real price
    // reappears once the relic no longer makes it free.
    label->SetText(GameFormat::FormatNumber(RelicManager::IsShopRefreshFree() ? 0 : shopRefreshCost));
  }
}

// ---------------------------------------------------------------- the spin button

void GameUI::OnPKClick() {
  if (!matrix->CanBattle()) return;
  // The spin phase holds from this press until the handler has finished.
  RunPKClick(matrix->Hold(Matrix::Phase::Battle)).Forget();
}

// Runs a paid spin: check the coins, play the sound, pay, spin, then raise the price. `spin` is a
// parameter so that the early returns release the phase too, when the coroutine's frame is
// destroyed.
Engine::Task<void> GameUI::RunPKClick(PhaseScope spin) {
  std::shared_ptr<GameUI> self = Engine::SharedOf(this);
  co_await Engine::BindTo(self.get());
  GameLogic* logic = self->gameLogic ? self->gameLogic : GameLogic::Instance();
  std::shared_ptr<PlayerDB> player = logic->playerDB;
  if (!player) co_return;
  // Having exactly the price is enough. With 5 coins and a price of 2 the spin goes ahead and
  // leaves 3; the next price of 4 is then refused unless the spin earned at least 1 coin.
  if (player->Coin() < self->pkCost) {
    ToastManager::ShowToast("金币不足，无法开始战斗");
    co_return;
  }
  Engine::Task<void> sound = Audio().PlayStartBattleSound();
  co_await sound;
  player->SubCoin(self->pkCost);
  if (::UnitManager* board = self->GetUnitManager(); board && board->currentHighlightedFaction) {
    board->ClearAllHighLights();
  }
  Engine::Task<void> pk = self->DoOnePK();
  co_await pk;
  // Raised only after the spin, so what was charged is the price that the label showed. An
  // exception from the spin skips this step and the price stays.
  self->UpdatePKCost();
  self->UpdatePKLabel();
  spin.Reset();
}

// ---------------------------------------------------------------- spins

Engine::Task<void> GameUI::DoOnePK() { return RunOnePK(false); }

// Starts a relic spin without waiting for it; the variant below is for callers that must continue
// only after the spin has ended.
void GameUI::AutoPKByRelic() { RunOnePK(true).Forget(); }

Engine::Task<void> GameUI::AutoPKByRelicWait() { return RunOnePK(true); }

// The common body of paid and relic spins. It holds the battle phase around StartBattle, releases
// it, and then runs the end-of-spin passives and relics. No coins are touched here: payment
// belongs to RunPKClick, which is why relic spins cost nothing.
Engine::Task<void> GameUI::RunOnePK(bool relicSpin) {
  std::shared_ptr<GameUI> self = Engine::SharedOf(this);
  co_await Engine::BindTo(self.get());
  std::shared_ptr<Matrix> matrix = self->matrix;
  // Locked once and kept for the whole spin, so the battle component's object stays alive across
  // the waits.
  std::shared_ptr<BattleManager> battle = self->battleManager.Lock();
  if (!battle) {
    // A screen without its battle component has no wheel to spin, and no spin to frame.
    Engine::Log::Warning("游戏界面没有战斗组件，不进行旋转");
    co_return;
  }
  PhaseScope spin = matrix->Hold(Matrix::Phase::Battle);
  // A relic spin is an extra attack round until its battle body has completed.
  PhaseScope extraRound;
  if (relicSpin) {
    // Begin is paired with End through the scope, so the mark is also taken back when the spin
    // fails or is cancelled. The scope holds a weak pointer so that it does not itself prolong the
    // battle's life.
    battle->isExtraAttackRound.Begin();
    std::weak_ptr<BattleManager> weak = battle;
    extraRound = PhaseScope([weak] {
      if (std::shared_ptr<BattleManager> b = weak.lock()) b->isExtraAttackRound.End();
    });
  }
  // A failure is held back until the phases are released and the end-of-spin effects have run;
  // throwing it at once would skip those effects.
  std::exception_ptr failure;
  try {
    RelicManager::OnOnePKStart();
    Engine::Task<void> body = battle->StartBattle();
    co_await body;
  } catch (...) {
    failure = std::current_exception();
  }
  // Both scopes end before OnOnePKEnd, so the passives no longer count as part of the extra round.
  // For a paid spin the battle phase is still held by RunPKClick at this point.
  extraRound.Reset();
  spin.Reset();
  // A cancellation leaves at once, without end-of-spin effects. Any other failure still gets them
  // and is thrown at the end.
  if (failure && Engine::IsCancellation(failure)) std::rethrow_exception(failure);
  // Read after the spin, because the spin itself may have ended the battle; then neither passives
  // nor relics react.
  if (!matrix->isBattleEnded) {
    Engine::Task<void> passives = battle->OnOnePKEnd();
    co_await passives;
    RelicManager::OnOnePKEnd();
  }
  if (failure) std::rethrow_exception(failure);
}

// ---------------------------------------------------------------- the change of turn

void GameUI::OnEndTurnClick() {
  if (!matrix->CanEnemyTurn()) return;
  Audio().PlayClickSound().Forget();
  // From the press until the next turn's start has run.
  pendingTurnChange_ = matrix->Hold(Matrix::Phase::TurnChange);
  matrix->BeginEnemyTurn();
  GameLogic* logic = gameLogic ? gameLogic : GameLogic::Instance();
  // Switched before the event fires, so that listeners already see the enemy as the acting side.
  if (logic->gameData) logic->gameData->identity = Identity::EnemyPlayer;
  Base::Events::EnemyTurn::Fire();
  // Nobody took the change over (no listener ran): the phases end here.
  if (pendingTurnChange_.Holds()) {
    // Without this release the turn-change phase would stay held and the screen would wait for an
    // enemy turn that nobody runs.
    pendingTurnChange_.Reset();
    matrix->EndEnemyTurn();
  }
}

void GameUI::OnEnemyTurn() {
  // The move empties `pendingTurnChange_`, which is how OnEndTurnClick sees that the change was
  // taken over.
  PhaseScope change = std::move(pendingTurnChange_);
  // Adopt is used instead of Hold because OnEndTurnClick has already called BeginEnemyTurn; from
  // here the scope is responsible for ending that phase.
  RunEnemyTurn(matrix->Adopt(Matrix::Phase::EnemyTurn), std::move(change)).Forget();
}

// Carries a turn change from the enemy's attack to the start of the player's next turn. The two
// scopes end at different times: `enemyTurn` after the attack, `change` only after the new turn
// has begun.
Engine::Task<void> GameUI::RunEnemyTurn(PhaseScope enemyTurn, PhaseScope change) {
  std::shared_ptr<GameUI> self = Engine::SharedOf(this);
  co_await Engine::BindTo(self.get());
  std::exception_ptr failure;
  try {
    if (std::shared_ptr<BattleManager> battle = self->battleManager.Lock()) {
      Engine::Task<void> attack = battle->EnemyTurn();
      co_await attack;
    }
  } catch (...) {
    failure = std::current_exception();
  }
  // A cancellation must not run on into EndTurn and BeginTurn, so it is separated from ordinary
  // failures here.
  if (failure && Engine::IsCancellation(failure)) std::rethrow_exception(failure);
  if (failure) {
    // The turn goes on: the enemy's attack failing must not leave the player without a turn.
    try {
      // Thrown again only to sort it by type: a std::exception can give its message, anything else
      // gets the plain line. Neither leaves this block.
      std::rethrow_exception(failure);
    } catch (const std::exception& e) {
      Engine::Log::Error(std::string("敌人回合出错：") + e.what());
    } catch (...) {
      Engine::Log::Error("敌人回合出错");
    }
  }
  // The enemy phase ends before the turn steps, while `change` is still held, so there is no gap
  // in which the player could act between the two turns.
  enemyTurn.Reset();
  Engine::Task<void> ending = self->EndTurn();
  co_await ending;
  Engine::Task<void> beginning = self->BeginTurn();
  co_await beginning;
  change.Reset();
}

// Closes the turn in a fixed order: the turn record first, then the interest, which is awaited,
// then the units' attack values, and last the locked places. It holds the turn-change phase
// itself, so it is also covered when called outside RunEnemyTurn.
Engine::Task<void> GameUI::EndTurn() {
  std::shared_ptr<GameUI> self = Engine::SharedOf(this);
  co_await Engine::BindTo(self.get());
  PhaseScope change = self->matrix->Hold(Matrix::Phase::TurnChange);
  GameLogic* logic = self->gameLogic ? self->gameLogic : GameLogic::Instance();
  if (logic->gameData) logic->gameData->EndTurn();
  Engine::Task<void> interest = logic->PayInterest();
  co_await interest;
  if (BattleManager* battle = self->battleManager.Get()) battle->ResetAllUnitsAttack();
  self->CheckSlotLock();
}

Engine::Task<void> GameUI::BeginTurn() {
  std::shared_ptr<GameUI> self = Engine::SharedOf(this);
  co_await Engine::BindTo(self.get());
  PhaseScope change = self->matrix->Hold(Matrix::Phase::TurnChange);
  // The new turn's free refresh (nothing happens while the phase flags refuse a refresh).
  if (std::shared_ptr<ShopManager> shop = self->shopManager.Lock()) {
    Engine::Task<bool> refreshing = shop->ShopRefresh();
    co_await refreshing;
  }
  // Comes after the refresh and regardless of its result, so a refused refresh still leaves the
  // new turn with its starting prices.
  self->ResetCost();
  GameLogic* logic = self->gameLogic ? self->gameLogic : GameLogic::Instance();
  if (std::shared_ptr<GameData> turns = logic->gameData) {
    Engine::Task<void> starting = turns->BeginTurn();
    co_await starting;
  }
}

void GameUI::CheckSlotLock() {
  GameLogic* logic = gameLogic ? gameLogic : GameLogic::Instance();
  std::shared_ptr<PlayerDB> player = logic->playerDB;
  // With a lock count of 0 or less there is nothing to open, and the player record is not asked
  // for a selection.
  if (!player || player->lockCount <= 0) return;
  ::UnitManager* board = GetUnitManager();
  // The selection is made even when there is no board view; only the removal of the lock pictures
  // depends on the board.
  for (int slot : player->SelectLockOpenList()) {
    if (board) board->DestroyLock(slot);
  }
}

// ---------------------------------------------------------------- other buttons

void GameUI::OnShopRefresh() { RunShopRefresh().Forget(); }

Engine::Task<void> GameUI::RunShopRefresh() {
  std::shared_ptr<GameUI> self = Engine::SharedOf(this);
  co_await Engine::BindTo(self.get());
  Audio().PlayClickSound().Forget();
  // Read once, so the coin test and the price passed to the shop follow the same answer, even if
  // the relic's state changes in between.
  const bool free = RelicManager::IsShopRefreshFree();
  GameLogic* logic = self->gameLogic ? self->gameLogic : GameLogic::Instance();
  std::shared_ptr<PlayerDB> player = logic->playerDB;
  if (!player) co_return;
  if (!free && player->Coin() < self->shopRefreshCost) {
    ToastManager::ShowToast("金币不足，无法刷新商店");
    co_return;
  }
  std::shared_ptr<ShopManager> shop = self->shopManager.Lock();
  if (!shop) co_return;
  // The shop takes the cost itself, right before it draws, once its phase test has passed.
  Engine::Task<bool> refreshing = shop->ShopRefresh(free ? 0 : self->shopRefreshCost);
  const bool refreshed = co_await refreshing;
  // A refused refresh leaves the first-refresh flag and the label as they were, so the attempt
  // does not use up anything here.
  if (!refreshed) co_return;
  self->IsFirstRefreshThisTurn = false;
  self->UpdateFreshLabel();
}

void GameUI::OnExitClick() { Audio().PlayClickSound().Forget(); }

// ---------------------------------------------------------------- forwarded requests

void GameUI::SaleUnit(int slotIndex, int price) { RunSaleUnit(slotIndex, price).Forget(); }

// Sells the unit on a place and then lets relics and the battle react. The star is read before the
// sale, because afterwards the place may no longer hold the unit.
Engine::Task<void> GameUI::RunSaleUnit(int slotIndex, int price) {
  std::shared_ptr<GameUI> self = Engine::SharedOf(this);
  co_await Engine::BindTo(self.get());
  std::shared_ptr<PlayerDB> player = GameLogic::Instance()->playerDB;
  std::shared_ptr<UnitActor> unit;
  // The range test protects the array access; an index such as -1 or BoardPlaces leaves `unit`
  // null and the star at 0, and the shop still decides about the sale.
  if (player && slotIndex >= 0 && slotIndex < PlayerDB::BoardPlaces)
    unit = player->CircleData[static_cast<size_t>(slotIndex)];
  const int star = unit ? unit->star : 0;
  std::shared_ptr<ShopManager> shop = self->shopManager.Lock();
  if (!shop) co_return;
  Engine::Task<bool> selling = shop->SaleUnit(slotIndex, price);
  const bool sold = co_await selling;
  if (!sold) co_return;
  // The reactions run only after the shop has confirmed the sale, and they get the star remembered
  // from before it.
  RelicManager::OnUnitSold(star);
  if (BattleManager* battle = self->battleManager.Get()) battle->ApplyStormforkSellPassive(star).Forget();
}

void GameUI::MoveUnit(int sourceIndex, int destIndex, bool fireEvent) {
  if (::UnitManager* board = GetUnitManager()) board->MoveUnit(sourceIndex, destIndex, fireEvent);
}

bool GameUI::CombineUnit(::Unit* sourceUnit, std::shared_ptr<UnitActor> sourceActor, int destIndex) {
  ::UnitManager* board = GetUnitManager();
  if (!board || !board->CombineUnit(sourceUnit, std::move(sourceActor), destIndex)) return false;
  // The drag state is cleared only after a successful combine; on false the highlight and the
  // dragged unit stay as they were for the caller. A slot of -1 means that nothing is being
  // dragged.
  UnitSlot::HighLightSlot = nullptr;
  IsDragingUnitActor = nullptr;
  IsDragingUnitActorSlot = -1;
  return true;
}

// Only the coin and revival adverts are handled; any other kind is ignored, so the coroutine can
// treat "not coins" as revival.
void GameUI::OnAdVideoClosed(RewardedAdMgr::AdvID advID, bool isReward) {
  if (advID != RewardedAdMgr::AdvID::CoinReward && advID != RewardedAdMgr::AdvID::AdRevival) return;
  RunAdVideoClosed(advID, isReward).Forget();
}

Engine::Task<void> GameUI::RunAdVideoClosed(RewardedAdMgr::AdvID advID, bool isReward) {
  std::shared_ptr<GameUI> self = Engine::SharedOf(this);
  co_await Engine::BindTo(self.get());
  const bool coins = advID == RewardedAdMgr::AdvID::CoinReward;
  // Taken as a Ref because the panel's button may be pressed much later, when the battle could be
  // gone; the action then does nothing.
  Engine::Ref<BattleManager> battle = self->battleManager;
  // What the outcome panel's button does.
  std::function<void()> action = [coins, isReward, battle] {
    // A completed advert grants coins or a revival. One that was broken off grants nothing and
    // opens the battle's result view, which is told by `coins` which offer it came from.
    if (isReward) {
      if (coins)
        AdvUI::PerformCoinReward();
      else
        AdvUI::PerformRevive();
    } else if (BattleManager* b = battle.Get()) {
      b->ShowResultUI(coins);
    }
  };
  Engine::Task<void> outcome = AdvUITool::OnAdVideoClosed(advID, isReward, std::move(action));
  co_await outcome;
}
