#pragma once
// The catalogue of the 41 unit kinds, built once on first use, in id order.
#include <map>
#include <memory>

#include "Game/State/OneUnit.h"

class UnitMap {
 public:
  using Table = std::map<UnitId, std::shared_ptr<const OneUnit>>;
  // Every id but None has exactly one row.
  static const Table& Dic();
  // The row of `id`, or null for None and for values outside the catalogue.
  static std::shared_ptr<const OneUnit> Find(UnitId id);
};
