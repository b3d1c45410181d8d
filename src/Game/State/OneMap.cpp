/*
 * Scans the sections in list order, so the earlier of two overlapping ranges wins.
 */
#include "Game/State/OneMap.h"

int OneMap::GetIncrease(int turn) const {
  for (const AtkSection& s : sections) {
    if (s.startTurn <= turn && turn <= s.endTurn) return s.increase;
  }
  return maxIncrease;
}
