#pragma once
// The shop's three current offers, drawn from the unit pool at every refresh.
#include <array>
#include <memory>
#include <optional>

#include "Asset/Singleton.h"
#include "Game/State/OneUnit.h"

class ShopLogic : public Veltrane::Asset::Singleton<ShopLogic> {
 public:
  std::array<std::shared_ptr<const OneUnit>, 3> ShopUnits;  // empty until the first refresh
  // Whether each offer took its copy from the pool: not the Goldhog an exhausted pool offers.
  std::array<bool, 3> ShopUnitsFromPool{};

  // Draws the three offers for the current level and turn; nothing outside the player's turn.
  void Refresh();
  // From the lowest rank up to the level's maximum that has a kind left; takes the copy.
  std::optional<UnitId> GetFallbackUnitForLevel(int levelId);
  // Every offer set to the kind, or to a random one of the kinds; the pool is not touched (so no
  // offer holds a pool copy).
  void SetAllUnitsTo(UnitId unitId);
  void SetAllUnitsTo(UnitId unitId_1, UnitId unitId_2);
  void SetAllUnitsTo(UnitId unitId_1, UnitId unitId_2, UnitId unitId_3);

 private:
  friend class Veltrane::Asset::Singleton<ShopLogic>;
  ShopLogic() = default;
};
