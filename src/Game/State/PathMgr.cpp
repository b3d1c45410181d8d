/*
 * Builds sprite paths from enum numbers, so renumbering an enumerator changes which file is asked
 * for.
 */
#include "Game/State/PathMgr.h"

#include "Game/State/UnitActor.h"

std::string PathMgr::GetFactionPath(const OneUnit& oneUnit) {
  return "Assets/Pellmont/Res/Sprite/Game/Faction-" + std::to_string(static_cast<int>(oneUnit.faction)) + ".png";
}

std::string PathMgr::GetUnitAvatarPath(const UnitActor& unitActor) {
  // A unit without a catalogue record gives an empty path instead of a null dereference.
  if (!unitActor.oneUnit) return {};
  return GetUnitAvatarPath(*unitActor.oneUnit);
}

std::string PathMgr::GetUnitAvatarPath(const OneUnit& oneUnit) {
  return "Assets/Pellmont/Res/Sprite/Unit/" + std::to_string(static_cast<int>(oneUnit.faction)) + "/" +
         std::to_string(static_cast<int>(oneUnit.unitId)) + ".png";
}
