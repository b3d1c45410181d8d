#include "Game/Battle/BattleManager.h"

#include "Game/Board/GameUI.h"
#include "Game/Board/UnitManager.h"
#include "Game/State/GameLogic.h"
#include "Game/State/OneMapDict.h"
#include "Game/State/Saturating.h"

void BattleManager::Init(GameLogic* logic, UnitManager* manager) {
  gameLogic = logic;
  unitManager = manager;
}

Engine::Task<void> BattleManager::StartBattle() {
  isExtraAttackRound.End();
  return Engine::CompletedTask();
}

Engine::Task<void> BattleManager::OnTurnStart() {
  GameUI* screen = GameUI::instance.Get();
  if (screen && screen->matrix->IsBattleDefeat()) return Engine::CompletedTask();
  UpdateEnemyAttack();
  return Engine::CompletedTask();
}

void BattleManager::UpdateEnemyAttack() {
  GameLogic* logic = GameLogic::Instance();
  if (!logic->enemyDB || !logic->gameData) return;
  std::optional<OneMap> map = OneMapDict::Find(logic->enemyDB->LevelId);
  if (!map) return;
  EnemyDB& enemy = *logic->enemyDB;
  enemy.SetAttack(Saturating::Add(enemy.Attack(), map->GetIncrease(logic->gameData->turn)));
}

Engine::Task<void> BattleManager::OnPlayerIsHurt(int) { return Engine::CompletedTask(); }

void BattleManager::ShowResultUI(bool) {
  GameUI* screen = GameUI::instance.Get();
  if (!screen || screen->matrix->IsShowingResult()) return;
  screen->matrix->BeginShowingResult();
}

Engine::Task<void> BattleManager::OnUnitSummonedPassiveSkills(UnitId, int) { return Engine::CompletedTask(); }
