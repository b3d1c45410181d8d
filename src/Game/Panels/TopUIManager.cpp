#include "Game/Panels/TopUIManager.h"

#include "Game/State/GameLogic.h"

void TopUIManager::AddRelic(RelicId relicId) {
  PlayerDB* player = GameLogic::Instance()->playerDB.get();
  if (!player || player->RelicSet.count(relicId)) return;
  player->RelicData.push_back(relicId);
  player->RelicSet.insert(relicId);
}
