#pragma once
// What the game screen gives the rules (LiveScreen::Face): its phase flags, the slot, hero and enemy
// views, the battle component's turn-start and hurt passives and its result hand-off, relic spins,
// the shop's refresh of the turn and the rewarded-video offer on the panel stack. Each answer is
// empty when the screen lacks that part. GameUI installs one when it wakes.
#include <memory>

#include "Game/State/LiveScreen.h"
#include "engine/core/Object.h"

class GameUI;

class GameUIFace final : public LiveScreen::Face {
 public:
  explicit GameUIFace(GameUI* screen) : screen_(screen) {}

  std::shared_ptr<Matrix> GetMatrix() override;
  Engine::Node* GetSlotNode(int slotIndex) override;
  Engine::Node* GetHeroNode() override;
  Engine::Node* GetEnemyNode() override;
  void RefreshUnit(int slotIndex) override;
  Engine::Task<void> OnTurnStart() override;
  Engine::Task<void> OnPlayerIsHurt(int hurtValue) override;
  void AutoPKByRelic() override;
  Engine::Task<void> AutoPKByRelicWait() override;
  bool IsFirstRefreshThisTurn() override;
  void ShowResultUI(bool isVictory) override;
  Engine::Task<void> PushAdvUI(bool isVictory) override;
  void PopAdvUI() override;

 private:
  Engine::Ref<GameUI> screen_;
};
