#pragma once
// The top bar of the game screen: level, coins, score and the owned relic icons.
#include "Game/Relics/RelicId.h"
#include "engine/core/Component.h"

class GameLogic;

class TopUIManager : public Engine::Component {
 public:
  GameLogic* gameLogic = nullptr;

  // A relic gained: appended to the player's relic list and set.
  void AddRelic(RelicId relicId);
};
