#pragma once
// The five factions of the units (and None). Values enter resource paths as numbers.
#include <cstdint>

#include "Base/Events.h"

enum class Faction : int32_t {
  None = 0,
  MysticRelics = 1,
  Rangers = 2,
  Outlanders = 3,
  MachinaSect = 4,
  DivineArms = 5,
};

// The enum name ("Rangers"), or the number for a value outside the enum.
const char* ToString(Faction faction);

namespace Base::Events {
// E_FactionSelect: the faction whose units the board highlights (None clears the highlight).
using FactionSelect = TypedEvent<EventType::E_FactionSelect, Faction>;
}  // namespace Base::Events
