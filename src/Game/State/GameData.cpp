/*
 * Sequences the turn's state steps: the screen's turn start is awaited before the relics begin,
 * and EndTurn advances the counter before its hook, which therefore sees turn 1.
 */
#include "Game/State/GameData.h"

#include <memory>

#include "Game/State/LiveScreen.h"
#include "Game/State/RelicManager.h"
#include "Game/State/Saturating.h"

Engine::Task<void> GameData::BeginTurn() {
  if (turn == 0) RelicManager::OnFirstTurnStart();
  Engine::Task<void> units = LiveScreen::OnTurnStart();
  co_await units;
  Engine::Task<void> relics = RelicManager::OnTurnStart();
  co_await relics;
}

void GameData::EndTurn() {
  int ending = turn;
  turn = Saturating::Add(turn, 1);
  if (ending == 0) RelicManager::OnFirstTurnEnd();
}
