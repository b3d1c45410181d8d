/*
 * Expands a compact table into the scripted levels and answers level lookups, asking the
 * endless-level generator first and the table second.
 */
#include "Game/State/OneMapDict.h"

#include "Game/State/InfiniteLevelGenerator.h"

namespace {

std::map<int, OneMap> Build() {
  struct Row {
    int level, atk;
    int64_t health;
    int s1, e1, inc1, s2, e2, inc2, maxIncrease, score, coins;
  };
  static const Row rows[] = {
      {1, 1, 6, 1, 9, 2, 10, 19, 3, 4, 100, 6},      {2, 5, 20, 1, 8, 2, 9, 17, 4, 6, 150, 6},
      {3, 5, 42, 1, 7, 4, 8, 15, 7, 11, 200, 7},     {4, 6, 60, 1, 6, 5, 7, 13, 9, 13, 250, 7},
      {5, 9, 175, 1, 5, 9, 6, 11, 13, 19, 300, 8},   {6, 15, 400, 1, 5, 12, 6, 11, 18, 25, 350, 8},
      {7, 20, 600, 1, 4, 15, 5, 10, 22, 30, 400, 7}, {8, 25, 800, 1, 4, 18, 5, 9, 26, 35, 450, 7},
      {9, 32, 1100, 1, 3, 22, 4, 8, 30, 40, 500, 6}, {10, 40, 1500, 1, 3, 25, 4, 7, 35, 45, 550, 6},
  };
  std::map<int, OneMap> dic;
  for (const Row& r : rows) {
    OneMap map;
    map.initialAtk = r.atk;
    map.initialHealth = r.health;
    // The leading {0, 0, 0} section covers turn 0 with no increase; without it turn 0 would match
    // no range and get maxIncrease. Level 1 gives 0 at turn 0, 2 at turn 5, 3 at turn 15 and 4
    // from turn 20 on.
    map.sections = {{0, 0, 0}, {r.s1, r.e1, r.inc1}, {r.s2, r.e2, r.inc2}};
    map.maxIncrease = r.maxIncrease;
    map.baseScore = r.score;
    map.baseCoinReward = r.coins;
    dic.emplace(r.level, map);
  }
  return dic;
}

}  // namespace

const std::map<int, OneMap>& OneMapDict::Dic() {
  static const std::map<int, OneMap> dic = Build();
  return dic;
}

std::optional<OneMap> OneMapDict::Find(int levelId) {
  if (InfiniteLevelGenerator::IsInfiniteLevel(levelId)) return InfiniteLevelGenerator::GenerateInfiniteLevel(levelId);
  auto it = Dic().find(levelId);
  if (it == Dic().end()) return std::nullopt;
  // Returns a copy, so a caller may change it without touching the shared table.
  return it->second;
}
