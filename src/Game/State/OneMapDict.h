#pragma once
// The 10 scripted levels, built once on first use.
#include <map>
#include <optional>

#include "Game/State/OneMap.h"

class OneMapDict {
 public:
  static const std::map<int, OneMap>& Dic();
  // A level's definition: generated for an endless level, from the table for a scripted one, none
  // for a level without one (0 or less).
  static std::optional<OneMap> Find(int levelId);
};
