/*
 * Keeps a fixed table of rank weights and answers queries from it by level and turn. In the table
 * each level's base weights add up to 100 and each modifier's changes to 0, so the total stays 100
 * in every turn. Keep both sums when editing, along with MaxAllowedRank, which equals the highest
 * rank that has a weight.
 */
#include "Game/State/LevelPoolConfig.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"

namespace {

TurnModifierConfig Modifier(int start, int end, std::map<int, float> changes) {
  TurnModifierConfig m;
  m.StartTurn = start;
  m.EndTurn = end;
  m.WeightModifiers = std::move(changes);
  return m;
}

LevelConfig Level(int maxRank, std::map<int, float> weights, std::vector<TurnModifierConfig> modifiers) {
  LevelConfig c;
  c.BaseConfig.MaxAllowedRank = maxRank;
  c.BaseConfig.BaseWeights = std::move(weights);
  c.TurnModifiers = std::move(modifiers);
  return c;
}

std::map<int, LevelConfig> Build() {
  std::map<int, LevelConfig> levels;
  levels[1] = Level(0, {{0, 100}}, {});
  levels[2] =
      Level(1, {{0, 60}, {1, 40}}, {Modifier(6, 10, {{0, -15}, {1, 15}}), Modifier(11, 999, {{0, -25}, {1, 25}})});
  levels[3] = Level(2, {{0, 50}, {1, 35}, {2, 15}},
                    {Modifier(5, 9, {{0, -10}, {1, 5}, {2, 5}}), Modifier(10, 999, {{0, -20}, {1, 10}, {2, 10}})});
  levels[4] = Level(
      3, {{0, 40}, {1, 30}, {2, 25}, {3, 5}},
      {Modifier(5, 9, {{0, -10}, {1, 3}, {2, 5}, {3, 2}}), Modifier(10, 999, {{0, -15}, {1, 5}, {2, 7}, {3, 3}})});
  levels[5] = Level(4, {{0, 30}, {1, 25}, {2, 25}, {3, 15}, {4, 5}},
                    {Modifier(5, 9, {{0, -5}, {1, 1}, {2, 2}, {3, 1}, {4, 1}}),
                     Modifier(10, 999, {{0, -10}, {1, 2}, {2, 3}, {3, 3}, {4, 2}})});
  return levels;
}

}  // namespace

// Built on first use and never changed afterwards, so the returned reference stays valid.
const std::map<int, LevelConfig>& LevelPoolConfig::LevelConfigs() {
  static const std::map<int, LevelConfig> levels = Build();
  return levels;
}

// Works on a copy of the base weights. Level 2 in turn 7 falls in the range 6 to 10: 60 - 15 = 45
// for rank 0 and 40 + 15 = 55 for rank 1. Turns outside every range get the plain base weights.
std::map<int, float> LevelPoolConfig::GetFinalWeights(int levelId, int turnInLevel) {
  // Only the upper end is clamped: a level of 0 or less finds no entry and takes the fallback.
  int level = std::min(levelId, 5);
  auto it = LevelConfigs().find(level);
  if (it == LevelConfigs().end()) {
    Engine::Log::Error("未找到关卡" + std::to_string(level) + "的配置");
    return {{0, 100.0f}};
  }
  std::map<int, float> result = it->second.BaseConfig.BaseWeights;
  for (const TurnModifierConfig& m : it->second.TurnModifiers) {
    if (turnInLevel < m.StartTurn || turnInLevel > m.EndTurn) continue;
    for (const auto& [rank, change] : m.WeightModifiers) {
      auto w = result.find(rank);
      // A modifier can only shift ranks that the base weights already list; it cannot bring in a
      // new one.
      if (w == result.end()) continue;
      w->second += change;
      if (w->second < 0) w->second = 0;
    }
  }
  return result;
}

int LevelPoolConfig::GetMaxAllowedRank(int levelId) {
  auto it = LevelConfigs().find(std::min(levelId, 5));
  return it == LevelConfigs().end() ? 0 : it->second.BaseConfig.MaxAllowedRank;
}
