#pragma once
// One level's enemy definition: starting attack and health, the attack added at each turn start by
// turn range, and what a victory is worth.
#include <cstdint>
#include <string>
#include <vector>

// A range of turns (counted from 0 within the level, both ends included) with its attack increase.
class AtkSection {
 public:
  int32_t startTurn = 0;
  int32_t endTurn = 0;
  int32_t increase = 0;
};

class OneMap {
 public:
  int32_t initialAtk = 0;
  int64_t initialHealth = 0;
  std::vector<AtkSection> sections;
  int32_t maxIncrease = 0;
  int32_t baseScore = 1000;
  int32_t baseCoinReward = 5;

  // The increase of the first section holding `turn`, else maxIncrease.
  int GetIncrease(int turn) const;
};
