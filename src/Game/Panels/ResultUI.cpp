#include "Game/Panels/ResultUI.h"

#include "Game/State/GameLogic.h"

Engine::Task<void> ResultUI::Init(bool) { return Engine::CompletedTask(); }

Engine::Task<void> ResultUI::NextLevel() {
  GameLogic* logic = GameLogic::Instance();
  if (!logic->playerDB || !logic->enemyDB) return Engine::CompletedTask();
  logic->enemyDB->LevelId += 1;
  logic->playerDB->LevelId += 1;
  logic->InitializeEnemyForLevel(logic->playerDB->LevelId);
  logic->ResetForNextLevel();
  return Engine::CompletedTask();
}
