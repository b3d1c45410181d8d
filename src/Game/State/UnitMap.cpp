/*
 * Holds the unit table in code and serves it as one shared, read-only map. Build turns each row
 * into an immutable OneUnit, Dic runs Build on its first call and keeps the result for the rest of
 * the program, and Find looks ids up through Dic. Callers share the row objects, so state that
 * differs between units on the board can't be kept in them.
 */
#include "Game/State/UnitMap.h"

namespace {

UnitMap::Table Build() {
  using F = Faction;
  using U = UnitId;
  struct Row {
    U id;
    const char* name;
    F faction;
    int attack;
    int price;
    int rank;
  };
  // Row order is free, since the map sorts by id. In every row the price is the rank plus one, and
  // attack follows 2, 5, 10, 20, 40 for ranks 0 to 4, except for 1 on ThrowingKnife and 0 on the
  // MysticRelics rows, BlazingFlame and SavageFang.
  static const Row rows[] = {
      {U::OracleDisc, "卦盘", F::MysticRelics, 0, 3, 2},
      {U::Goldhog, "金猪", F::MysticRelics, 0, 1, 0},
      {U::TinyChest, "小宝箱", F::MysticRelics, 0, 1, 0},
      {U::TreasureChest, "中宝箱", F::MysticRelics, 0, 2, 1},
      {U::GrandChest, "大宝箱", F::MysticRelics, 0, 3, 2},
      {U::ThrowingKnife, "飞镖", F::Rangers, 1, 1, 0},
      {U::Dagger, "短剑", F::Rangers, 2, 1, 0},
      {U::GroundSpikes, "地刺", F::Rangers, 5, 2, 1},
      {U::SoftWhip, "软鞭", F::Rangers, 5, 2, 1},
      {U::HookedSickle, "钩镰", F::Rangers, 10, 3, 2},
      {U::IronFan, "铁扇", F::Rangers, 10, 3, 2},
      {U::Crossbow, "十字弩", F::Rangers, 20, 4, 3},
      {U::ButterflyKnife, "蝴蝶刀", F::Rangers, 20, 4, 3},
      {U::MeteorHammer, "流星锤", F::Rangers, 40, 5, 4},
      {U::Scimitar, "弯刀", F::Outlanders, 2, 1, 0},
      {U::TwinAxes, "双斧", F::Outlanders, 2, 1, 0},
      {U::BoneSpear, "骨矛", F::Outlanders, 5, 2, 1},
      {U::BeastShield, "兽盾", F::Outlanders, 5, 2, 1},
      {U::TotemAltar, "祭坛", F::Outlanders, 10, 3, 2},
      {U::WarDrum, "战鼓", F::Outlanders, 10, 3, 2},
      {U::BlazingFlame, "烈焰", F::Outlanders, 0, 4, 3},
      {U::SavageFang, "狂牙", F::Outlanders, 0, 4, 3},
      {U::DemonMask, "鬼面", F::Outlanders, 40, 5, 4},
      {U::MysticGourd, "葫芦", F::MachinaSect, 2, 1, 0},
      {U::FireLance, "火铳", F::MachinaSect, 2, 1, 0},
      {U::JadeDisc, "玉盘", F::MachinaSect, 5, 2, 1},
      {U::Cauldron, "鼎", F::MachinaSect, 5, 2, 1},
      {U::SpiritZither, "古琴", F::MachinaSect, 10, 3, 2},
      {U::IronUmbrella, "伞", F::MachinaSect, 10, 3, 2},
      {U::Pagoda, "塔", F::MachinaSect, 20, 4, 3},
      {U::DragonCannon, "云龙炮", F::MachinaSect, 20, 4, 3},
      {U::GearMatrix, "灵机阵", F::MachinaSect, 40, 5, 4},
      {U::FlyingClaw, "飞爪", F::DivineArms, 2, 1, 0},
      {U::Wolfbane, "狼牙棒", F::DivineArms, 2, 1, 0},
      {U::RingBlade, "环刀", F::DivineArms, 5, 2, 1},
      {U::Stormfork, "雷霆叉", F::DivineArms, 5, 2, 1},
      {U::SunsetBow, "落日弓", F::DivineArms, 10, 3, 2},
      {U::FrostSpear, "玄冰枪", F::DivineArms, 10, 3, 2},
      {U::HeavenBlade, "倚天剑", F::DivineArms, 20, 4, 3},
      {U::DragonSlayer, "屠龙刀", F::DivineArms, 20, 4, 3},
      {U::Flamehammer, "赤焰战锤", F::DivineArms, 40, 5, 4},
  };
  UnitMap::Table table;
  for (const Row& r : rows) {
    // emplace keeps the first row for an id, so a second row with the same id would be dropped
    // silently.
    table.emplace(r.id, std::make_shared<const OneUnit>(r.id, r.name, r.faction, r.attack, r.price, r.rank));
  }
  return table;
}

}  // namespace

const UnitMap::Table& UnitMap::Dic() {
  static const Table table = Build();
  return table;
}

std::shared_ptr<const OneUnit> UnitMap::Find(UnitId id) {
  const Table& table = Dic();
  auto it = table.find(id);
  // The returned pointer shares ownership of the catalogue's own object; no unit data is copied.
  return it == table.end() ? nullptr : it->second;
}
