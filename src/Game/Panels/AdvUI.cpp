#include "Game/Panels/AdvUI.h"

#include <string>

#include "Game/Board/GameUI.h"
#include "Game/State/GameLogic.h"
#include "Game/State/GameSettlement.h"
#include "Game/State/Saturating.h"
#include "engine/core/Log.h"

Engine::Task<void> AdvUI::Init(AdvType advType) {
  currentAdvType = advType;
  return Engine::CompletedTask();
}

void AdvUI::OnDestroy() {
  if (GameUI* screen = GameUI::instance.Get()) screen->matrix->EndAdv();
}

void AdvUI::PerformRevive() {
  GameUI* screen = GameUI::instance.Get();
  std::shared_ptr<PlayerDB> player = GameLogic::Instance()->playerDB;
  if (!screen || !player) return;
  screen->matrix->ResetBattleEnd();
  player->CurrentReviveCount += 1;
  int missing = Saturating::Sub(player->HealthMax(), player->Health());
  if (missing > 0) player->AddHealth(missing);
  Engine::Log::Info("玩家选择复活：血量已恢复，复活次数：" + std::to_string(player->CurrentReviveCount) + "/" +
                    std::to_string(player->MaxReviveCount) + "，战斗继续");
  // An enemy that fell while the player was down is decided now.
  GameSettlement::AfterRevive();
}
