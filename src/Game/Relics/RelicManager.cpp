#include "Game/Relics/RelicManager.h"

#include "Game/State/GameLogic.h"
#include "engine/task/Scheduler.h"

void RelicManager::Init() {
  if (PlayerDB* player = GameLogic::Instance()->playerDB.get()) {
    for (RelicId id : player->RelicData) player->RelicSet.insert(id);
  }
  MainPlayerHurtCount = 0;
}

void RelicManager::OnFirstTurnStart() {}

void RelicManager::OnFirstTurnEnd() {}

Engine::Task<void> RelicManager::OnTurnStart() { return Engine::CompletedTask(); }

Engine::Task<void> RelicManager::OnCoinChangeAdd() {
  // Every coin gain completes at least one frame update after its coin event.
  co_await Engine::NextFrame();
}

Engine::Task<void> RelicManager::OnPlayerIsHurt(int) { return Engine::CompletedTask(); }
