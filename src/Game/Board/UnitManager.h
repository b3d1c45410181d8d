#pragma once
// The board view: the 16 wheel and 4 bench slot views, kept in step with PlayerDB::CircleData.
#include <array>

#include "Game/Board/UnitSlot.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class UnitManager : public Engine::Component {
 public:
  std::array<Engine::Ref<UnitSlot>, 16> unitNodes;  // index = wheel slot
  std::array<Engine::Ref<UnitSlot>, 4> benchNodes;  // entry k = place 16 + k

  // The slot view of a place 0-19; null for any other index or a view that is gone.
  UnitSlot* GetUnitSlot(int slotIndex) const;
  // Redraws the unit view of a place (its star and attack).
  void RefreshUnit(int slotIndex);
};
