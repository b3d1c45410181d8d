#pragma once
// The game screen: the panel on which a run is played. When it wakes it becomes GameUI::instance
// (which reads null once that screen is destroyed), through which the views, the battle component,
// the shop and the panels reach it, and installs its face for the rules (GameUIFace, LiveScreen).
//
// It starts a run when it starts (the run's records, the music, the board, the battle component,
// the shop, the top bar, the enemy and hero views, the bench, the first offers, the buttons and
// listeners, the one-time relic effects, the level intro and the first turn's start), holds the
// four buttons of the player's turn (spin, end turn, shop refresh, exit) with their costs, frames
// every spin (DoOnePK) and relic spin, runs the change of turn after the end-turn press, forwards
// sales, moves and merges, and routes the outcome of the coin-reward and revive videos.
//
// Guards beyond the phase flags' own: a spin press holds the spin phase from the press until its
// handler has finished (start sound, spin and cost update), so a second press never starts a second
// spin at the same price; the change of turn holds the turn-change phase from the end-turn press
// until the next turn's start has run (so no spin, end turn, drag or popup comes in between), and so
// do EndTurn and BeginTurn themselves when others call them. Every task of the screen is bound to
// it: once the screen is destroyed they end at their next resumption.
//
// Space: the screen's canvas is laid out in design units (1080 x 2340) and its world units are
// design units, so the icon toasts rise 100 units (about a third of the hero card) and the fly
// texts rise 2 units, a short lift before their flight.
#include <memory>
#include <string>

#include "Game/Battle/BattleManager.h"
#include "Game/Board/OnePlayer.h"
#include "Game/Board/OtherPlayer.h"
#include "Game/Board/UnitManager.h"
#include "Game/Panels/TopUIManager.h"
#include "Game/Shop/ShopManager.h"
#include "Game/State/Matrix.h"
#include "Platform/RewardedAdMgr.h"
#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/task/Task.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"

class GameLogic;
class Unit;
class UnitActor;
class UnitSlot;

class GameUI : public Engine::Component {
 public:
  static inline const std::string ResPath = "Assets/Pellmont/Res/Prefabs/GameUI.prefab";
  static constexpr const char* OnePlayerPath = "Assets/Pellmont/Res/Prefabs/OnePlayer.prefab";
  static constexpr const char* OtherPlayerPath = "Assets/Pellmont/Res/Prefabs/OtherPlayer.prefab";
  // The game screen most recently created.
  static inline Engine::Ref<GameUI> instance;

  // Loads ahead, on behalf of `owner`, what the start sequence shows up to the level intro: the
  // screen's template, the board's, the hero's and the enemy's views, the shop offers' cards with
  // every unit, faction and rank picture an offer may show, the top bar's badges of the factions a
  // run starts with and the intro of the run's level. The sign-in panel starts it while it waits for the player, so the
  // sequence later finds them loaded; it changes nothing of the run, only how soon the screen is whole.
  static Engine::Task<void> Preload(Engine::Object* owner);

  // Registers the component with its bound fields. (The screen names itself, at start-up, as the
  // one an admission at sign-in opens.)
  static void Register();

  // ---- fields (the template binds the buttons, labels, anchors, canvas and components) ----
  Engine::Ref<Engine::Button> exitButton;
  Engine::Ref<Engine::Button> freshButton;
  Engine::Ref<Engine::Text> freshLabel;
  int shopRefreshCost = 2;
  bool IsFirstRefreshThisTurn = true;
  Engine::Ref<Engine::Button> pkButton;
  Engine::Ref<Engine::Text> pkLabel;
  int pkCost = 0;
  Engine::Ref<Engine::Button> endButton;
  Engine::Ref<Engine::Node> one;
  Engine::Ref<Engine::Node> other;
  Engine::Ref<Engine::Canvas> canvas;
  Engine::Ref<::UnitManager> unitManager;
  Engine::Ref<::BattleManager> battleManager;
  Engine::Ref<::ShopManager> shopManager;
  Engine::Ref<::TopUIManager> topUIManager;
  GameLogic* gameLogic = nullptr;
  Engine::Ref<::OtherPlayer> otherPlayer;
  Engine::Ref<::OnePlayer> onePlayer;
  // The phase flags of this screen, made with the screen.
  const std::shared_ptr<Matrix> matrix = std::make_shared<Matrix>();
  std::shared_ptr<UnitActor> IsDragingUnitActor;
  int IsDragingUnitActorSlot = -1;
  // The board view as set at start (the `UnitManager` property).
  Engine::Ref<::UnitManager> unitManagerProperty;

  ::UnitManager* GetUnitManager() const { return unitManagerProperty.Get(); }
  ::BattleManager* GetBattleManager() const { return battleManager.Get(); }
  ::TopUIManager* GetTopUIManager() const { return topUIManager.Get(); }
  Engine::Canvas* GetCanvas() const { return canvas.Get(); }
  ::OnePlayer* GetOnePlayer() const { return onePlayer.Get(); }
  ::OtherPlayer* GetOtherPlayer() const { return otherPlayer.Get(); }
  UnitSlot* GetUnitSlot(int slotIndex) const;
  // The cost resets of BeginTurn.
  void ResetCost();

  // ---- lifecycle ----
  void Awake() override;
  // Starts the start sequence (not awaited).
  void Start() override;
  void OnDestroy() override;
  // Completes once the start sequence has run to the first turn's start (with its failure, if it
  // failed); before Start, and while it runs, it is pending.
  Engine::Task<void> Started() const { return startDone_.GetTask(); }
  // While the start sequence builds the screen's views, a cover over the whole screen shows only its
  // background (and takes the pointer), so that the first picture of the screen shows it whole:
  // board, hero, enemy, shop and buttons. It goes before the level intro, or when the sequence fails.
  static constexpr const char* CoverName = "StartCover";
  bool Covered() const { return cover_.Get() != nullptr; }

  // Whether a design point lies on a view that acts while a unit popup, the character card or the
  // relic detail is open: the spin button, the shop refresh button or a shop offer.
  bool ActsUnderPopups(Engine::Vec2 design) const;

  void InitButton();
  void InitEvent();
  void DestroyEvent();
  Engine::Task<void> InitOnePlayer();
  Engine::Task<void> InitOtherPlayer();

  // ---- buttons ----
  void OnPKClick();
  void OnEndTurnClick();
  void OnShopRefresh();
  void OnExitClick();

  // ---- spins ----
  // One spin with its frame: the spin phase, the spin-start relic effects, the battle component's
  // spin, then (unless the battle ended) the spin-end passives and relic effects.
  Engine::Task<void> DoOnePK();
  void UpdatePKCost();
  void UpdatePKLabel();
  void UpdateFreshLabel();
  // A relic spin, not awaited / awaited by its caller: no guard, no coins, no cost change.
  void AutoPKByRelic();
  Engine::Task<void> AutoPKByRelicWait();

  // ---- the change of turn ----
  // The listener of E_EnemyTurn: the enemy's turn, then EndTurn and BeginTurn.
  void OnEnemyTurn();
  Engine::Task<void> EndTurn();
  Engine::Task<void> BeginTurn();
  void CheckSlotLock();

  // ---- forwarded requests ----
  // The sale panel's sale: the shop sells, then the sell relic effects and the Stormfork passive.
  void SaleUnit(int slotIndex, int price);
  // Board moves and merges, for the unit view's and the shop's drags: forwarded to the board view.
  void MoveUnit(int sourceIndex, int destIndex, bool fireEvent);
  // On a true answer the drop target and the board-drag fields are cleared.
  bool CombineUnit(::Unit* sourceUnit, std::shared_ptr<UnitActor> sourceActor, int destIndex);
  // The listener of E_OnAdVideoClosed: the coin-reward and revive roles.
  void OnAdVideoClosed(RewardedAdMgr::AdvID advID, bool isReward);

 private:
  Engine::Task<void> RunStart();
  Engine::Task<void> RunStartSteps();
  Engine::Task<void> RunIntro();
  Engine::Task<void> RunPKClick(PhaseScope spin);
  Engine::Task<void> RunOnePK(bool relicSpin);
  Engine::Task<void> RunEnemyTurn(PhaseScope enemyTurn, PhaseScope change);
  Engine::Task<void> RunShopRefresh();
  Engine::Task<void> RunSaleUnit(int slotIndex, int price);
  Engine::Task<void> RunAdVideoClosed(RewardedAdMgr::AdvID advID, bool isReward);
  void BindClick(Engine::Button* button, void (GameUI::*handler)());

  void Cover();
  void Uncover();

  Engine::TaskSource<void> startDone_;
  Engine::Ref<Engine::Node> cover_;
  // Taken by OnEnemyTurn: the turn-change phase the end-turn press began.
  PhaseScope pendingTurnChange_;
  // The top bar whose listeners InitEvent registered.
  ::TopUIManager* listenedTop_ = nullptr;
  bool listening_ = false;
};
