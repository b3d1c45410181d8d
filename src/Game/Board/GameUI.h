#pragma once
// The game screen: the panel on which a run is played, and the locator of the live screen. The
// rules, views and panels reach the phase flags (matrix), the battle component, the board view, the
// hero and enemy views and the canvas through GameUI::instance, which reads null once that screen
// is destroyed.
#include <memory>
#include <string>

#include "Game/Battle/BattleManager.h"
#include "Game/Board/OnePlayer.h"
#include "Game/Board/OtherPlayer.h"
#include "Game/Board/UnitManager.h"
#include "Game/Panels/TopUIManager.h"
#include "Game/Shop/ShopManager.h"
#include "Game/State/Matrix.h"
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

class GameUI : public Engine::Component {
 public:
  static inline const std::string ResPath = "Assets/Pellmont/Res/Prefabs/GameUI.prefab";
  // The game screen most recently created.
  static inline Engine::Ref<GameUI> instance;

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
  ::UnitManager* GetUnitManager() const { return unitManagerProperty.Get(); }
  ::BattleManager* GetBattleManager() const { return battleManager.Get(); }
  ::TopUIManager* GetTopUIManager() const { return topUIManager.Get(); }
  Engine::Canvas* GetCanvas() const { return canvas.Get(); }
  ::OnePlayer* GetOnePlayer() const { return onePlayer.Get(); }
  ::OtherPlayer* GetOtherPlayer() const { return otherPlayer.Get(); }

  void Awake() override;
  void Start() override;

  // One spin with its frame.
  Engine::Task<void> DoOnePK();
  // A relic spin, not awaited / awaited by its caller: no guard, no coins, no cost change.
  void AutoPKByRelic();
  Engine::Task<void> AutoPKByRelicWait();

  Engine::Ref<::UnitManager> unitManagerProperty;

  // Board moves and merges, for the unit view's and the shop's drags: forwarded to the board view.
  void MoveUnit(int sourceIndex, int destIndex, bool fireEvent);
  // On a true answer the drop target and the board-drag fields are cleared.
  bool CombineUnit(::Unit* sourceUnit, std::shared_ptr<UnitActor> sourceActor, int destIndex);

 private:
  static Engine::Task<void> RunOnePK(std::shared_ptr<GameUI> self);
  static Engine::Task<void> RunRelicPK(std::shared_ptr<GameUI> self);
};
