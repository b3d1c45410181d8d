/*
 * Provides the shop's unit kinds grouped by rank, as one table built on first use and then shared
 * by reference.
 */
#include "Game/State/RankMap.h"

const RankMap::Table& RankMap::Dic() {
  using U = UnitId;
  // Each kind stands under a single rank. OneUnit carries its own rank, which this table does not
  // read, so moving a kind here leaves that record's rank and price as they were.
  static const Table table = {
      {0,
       {U::Goldhog, U::TinyChest, U::ThrowingKnife, U::Dagger, U::Scimitar, U::TwinAxes, U::MysticGourd, U::FireLance,
        U::FlyingClaw, U::Wolfbane}},
      {1,
       {U::TreasureChest, U::GroundSpikes, U::SoftWhip, U::BoneSpear, U::BeastShield, U::JadeDisc, U::Cauldron,
        U::RingBlade, U::Stormfork}},
      {2,
       {U::OracleDisc, U::GrandChest, U::HookedSickle, U::IronFan, U::TotemAltar, U::WarDrum, U::SpiritZither,
        U::IronUmbrella, U::SunsetBow, U::FrostSpear}},
      {3,
       {U::Crossbow, U::ButterflyKnife, U::BlazingFlame, U::SavageFang, U::Pagoda, U::DragonCannon, U::HeavenBlade,
        U::DragonSlayer}},
      {4, {U::MeteorHammer, U::DemonMask, U::GearMatrix, U::Flamehammer}},
  };
  return table;
}
