/*
 * Gives each faction's name as a string literal, so the pointer stays valid for the whole run and
 * must not be freed.
 */
#include "Game/State/Faction.h"

const char* ToString(Faction faction) {
  switch (faction) {
    case Faction::None:
      return "None";
    case Faction::MysticRelics:
      return "MysticRelics";
    case Faction::Rangers:
      return "Rangers";
    case Faction::Outlanders:
      return "Outlanders";
    case Faction::MachinaSect:
      return "MachinaSect";
    case Faction::DivineArms:
      return "DivineArms";
  }
  return "?";
}
