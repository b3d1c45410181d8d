/*
 * Numbers the relics and turns a number back into its enumerator's name, at compile time too if
 * wanted. The enum and the switch are separate hand-kept lists, so a new relic needs an entry in
 * both.
 */
#pragma once
// The 30 relics (and None); the number also names the relic's icon sprite.
#include <cstdint>
#include <string_view>

// The relics run without a gap from 101 to 130, each value written out, so inserting or reordering
// lines does not shift the others. Changing a value changes which icon is asked for. None is 0,
// which is also what a value-initialised RelicId holds.
enum class RelicId : int32_t {
  None = 0,
  Chariot = 101,
  Salve = 102,
  Order = 103,
  CopperZhu = 104,
  GinsengFruit = 105,
  HolySigil = 106,
  Gauze = 107,
  WarManual = 108,
  WarNotice = 109,
  Horn = 110,
  Potion = 111,
  LongevityPill = 112,
  MedicinalWine = 113,
  Guillotine = 114,
  Armor = 115,
  HealthPill = 116,
  Waterwheel = 117,
  CopperBell = 118,
  Scroll = 119,
  LightArmor = 120,
  Helmet = 121,
  TigerTally = 122,
  WarBoots = 123,
  BattleFlag = 124,
  MinorPill = 125,
  Whetstone = 126,
  FreeToken = 127,
  BattleMap = 128,
  Peach = 129,
  SilverNote = 130,
};

// The enumerator's name ("Chariot"), for log lines; "?" for a value outside the enum.
constexpr std::string_view RelicIdName(RelicId id) {
  // There is no default case, so a compiler that warns about unhandled enumerators can point out a
  // relic missing here. The returned views refer to string literals and stay valid for the whole
  // program.
  switch (id) {
    case RelicId::None:
      return "None";
    case RelicId::Chariot:
      return "Chariot";
    case RelicId::Salve:
      return "Salve";
    case RelicId::Order:
      return "Order";
    case RelicId::CopperZhu:
      return "CopperZhu";
    case RelicId::GinsengFruit:
      return "GinsengFruit";
    case RelicId::HolySigil:
      return "HolySigil";
    case RelicId::Gauze:
      return "Gauze";
    case RelicId::WarManual:
      return "WarManual";
    case RelicId::WarNotice:
      return "WarNotice";
    case RelicId::Horn:
      return "Horn";
    case RelicId::Potion:
      return "Potion";
    case RelicId::LongevityPill:
      return "LongevityPill";
    case RelicId::MedicinalWine:
      return "MedicinalWine";
    case RelicId::Guillotine:
      return "Guillotine";
    case RelicId::Armor:
      return "Armor";
    case RelicId::HealthPill:
      return "HealthPill";
    case RelicId::Waterwheel:
      return "Waterwheel";
    case RelicId::CopperBell:
      return "CopperBell";
    case RelicId::Scroll:
      return "Scroll";
    case RelicId::LightArmor:
      return "LightArmor";
    case RelicId::Helmet:
      return "Helmet";
    case RelicId::TigerTally:
      return "TigerTally";
    case RelicId::WarBoots:
      return "WarBoots";
    case RelicId::BattleFlag:
      return "BattleFlag";
    case RelicId::MinorPill:
      return "MinorPill";
    case RelicId::Whetstone:
      return "Whetstone";
    case RelicId::FreeToken:
      return "FreeToken";
    case RelicId::BattleMap:
      return "BattleMap";
    case RelicId::Peach:
      return "Peach";
    case RelicId::SilverNote:
      return "SilverNote";
  }
  // Reached by a number cast to the enum without an enumerator, such as 131.
  return "?";
}
