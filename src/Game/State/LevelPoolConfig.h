#pragma once
// The shop's rank weights by level and by turn within the level (counted from 1), and the highest
// rank each level may offer. Levels above 5 use level 5's entry.
#include <map>
#include <vector>

class LevelBaseConfig {
 public:
  int MaxAllowedRank = 0;
  std::map<int, float> BaseWeights;  // rank -> weight
};

class TurnModifierConfig {
 public:
  int StartTurn = 0;
  int EndTurn = 0;                       // inclusive
  std::map<int, float> WeightModifiers;  // rank -> change
};

class LevelConfig {
 public:
  LevelBaseConfig BaseConfig;
  std::vector<TurnModifierConfig> TurnModifiers;
};

class LevelPoolConfig {
 public:
  static const std::map<int, LevelConfig>& LevelConfigs();
  // The level's base weights with the modifiers of every range holding the turn; a weight never
  // drops below 0. {0: 100} (and an error line) for a level without an entry.
  static std::map<int, float> GetFinalWeights(int levelId, int turnInLevel);
  static int GetMaxAllowedRank(int levelId);
};
