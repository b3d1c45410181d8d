#pragma once
// Resource paths of faction icons and unit sprites; enum values enter them as decimal numbers.
#include <string>

#include "Game/State/OneUnit.h"

class UnitActor;

class PathMgr {
 public:
  // "Assets/Pellmont/Res/Sprite/Game/Faction-{faction}.png"
  static std::string GetFactionPath(const OneUnit& oneUnit);
  // "Assets/Pellmont/Res/Sprite/Unit/{faction}/{id}.png"
  static std::string GetUnitAvatarPath(const UnitActor& unitActor);
  static std::string GetUnitAvatarPath(const OneUnit& oneUnit);
};
