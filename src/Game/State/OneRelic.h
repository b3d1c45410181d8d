#pragma once
// One row of the relic catalogue: the relic, its shown name and its description (rich text with
// colour tags, shown as rich text by the relic card and the detail popup).
#include <string>
#include <utility>

#include "Game/State/RelicId.h"

class OneRelic {
 public:
  OneRelic(RelicId id, std::string name, std::string description)
      : id(id), name(std::move(name)), description(std::move(description)) {}

  RelicId id;
  std::string name;
  std::string description;
};
