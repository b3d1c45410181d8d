#pragma once
// The relic catalogue: the 30 relics with their names and descriptions, built on first use.
#include <map>
#include <vector>

#include "Game/State/OneRelic.h"
#include "Game/State/RelicId.h"

class RelicMap {
 public:
  RelicMap() = delete;

  // Relic -> its row, 101 to 130 (the map's order is the id order).
  static const std::map<RelicId, OneRelic>& Dic();
  // The row of a relic; null for an id the catalogue lacks (None included).
  static const OneRelic* GetRelic(RelicId relicId);
  // A new list of the catalogue's relics, 101 to 130 in order.
  static std::vector<RelicId> GetAllRelicIds();
};
