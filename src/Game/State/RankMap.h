#pragma once
// The unit kinds of each shop rank (0 to 4), in the order the pool draw walks them.
#include <map>
#include <vector>

#include "Game/State/UnitId.h"

class RankMap {
 public:
  using Table = std::map<int, std::vector<UnitId>>;
  static const Table& Dic();
};
