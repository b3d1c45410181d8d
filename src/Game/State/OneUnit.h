#pragma once
// A unit kind's catalogue record, shared by every unit of that kind and never changed.
#include <cstdint>
#include <string>

#include "Game/State/Faction.h"
#include "Game/State/UnitId.h"

class OneUnit {
 public:
  OneUnit(UnitId unitId, std::string showName, Faction faction, int32_t attack, int32_t price, int32_t rank)
      : unitId(unitId), showName(std::move(showName)), faction(faction), attack(attack), price(price), rank(rank) {}

  UnitId unitId;
  std::string showName;
  Faction faction;
  int32_t attack;  // of one base copy
  int32_t price;   // coins for one copy: rank + 1
  int32_t rank;    // 0 to 4, the shop quality tier
};
