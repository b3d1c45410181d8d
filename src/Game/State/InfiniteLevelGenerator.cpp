/*
 * Computes a level definition from its number with two formulas, linear up to level 30 and
 * exponential beyond. Attack, health and base score meet at the border: level 30 gives 292, 30300
 * and 1740, the very factors the exponential part starts from.
 */
#include "Game/State/InfiniteLevelGenerator.h"

#include <cmath>

#include "Game/State/Saturating.h"

using Saturating::Add;
using Saturating::Mul;
using Saturating::Sub;

std::optional<OneMap> InfiniteLevelGenerator::GenerateInfiniteLevel(int levelId) {
  if (!IsInfiniteLevel(levelId)) return std::nullopt;
  const int L = levelId;
  OneMap map;
  map.baseCoinReward = 5;
  if (L <= 30) {
    // Linear: d = L - 11.
    const int d = L - 11;
    // Level 12 has d = 1: attack 58, health 3300, base score 660, section values 39 and 50, and a
    // maximum increase of 67.
    map.initialAtk = Add(Mul(13, d), 45);
    map.initialHealth = Add(Mul(1500, d), 1800);
    map.baseScore = Sub(Mul(60, L), 60);
    map.sections = {{0, 0, 0}, {1, 3, Sub(Mul(4, L), 9)}, {4, 7, Sub(Mul(5, L), 10)}};
    map.maxIncrease = Sub(Mul(7, L), 17);
    return map;
  }
  // Exponential, in single precision; each value stops at the 32-bit bound of its record.
  const float p = static_cast<float>(L - 30);
  const float a = ::powf(1.1f, p);
  const float b = ::powf(1.12f, p);
  auto whole = [](float x) { return Saturating::FromFloat<int32_t>(x); };
  map.initialAtk = whole(a * 292.0f);
  map.initialHealth = whole(a * 30300.0f);
  map.baseScore = 1740;
  map.sections = {{0, 0, 0}, {1, 3, whole(b * 87.0f)}, {4, 7, whole(b * 116.0f)}};
  map.maxIncrease = whole(b * 164.0f);
  return map;
}
