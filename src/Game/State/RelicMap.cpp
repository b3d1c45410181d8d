/*
 * Keeps the fixed texts of the relics and answers lookups from them. The rows are written out
 * once, keyed by id in a map when a relic is first asked for, and each lookup below goes through
 * that one map. The map is not changed after it is built, so references and pointers into it hold
 * until the program's statics are destroyed. Amounts in the descriptions are plain text: changing
 * an effect's number elsewhere does not change the row.
 */
#include "Game/State/RelicMap.h"

#include <initializer_list>

namespace {

// The names are shown as they stand; the descriptions are rich text (colour tags).
std::map<RelicId, OneRelic> BuildCatalogue() {
  // The array behind `rows` lives only until this function returns, so the rows have to be copied
  // out below. Their order here does not matter, as the map sorts by id.
  const std::initializer_list<OneRelic> rows = {
      {RelicId::Chariot, "战车", "<color=#C32736>战斗开始时</color>，选中数量<color=green>+3</color>"},
      {RelicId::Salve, "药膏", "每次旋转，<color=green>+3</color>治疗"},
      {RelicId::Order, "号令", "选中数量<color=green>+1</color>"},
      {RelicId::CopperZhu, "铜珠",
       "<color=#C32736>每受伤4次</color>，<color=green>+2</color><color=#C32736>金币</color>"},
      {RelicId::GinsengFruit, "人参果", "玩家最大血量<color=green>+40</color>"},
      {RelicId::HolySigil, "神符",
       "<color=#C32736>回合开始时</color>，主角血量<color=red>-50%</color>，轮盘内的单位本回合攻击力<color=green>×2</"
       "color>"},
      {RelicId::Gauze, "纱布", "<color=#C32736>出售单位时</color>，<color=green>+4</color>治疗"},
      {RelicId::WarManual, "兵书", "每次旋转时，<color=green>15%</color>的概率触发<color=green>再次旋转</color>"},
      {RelicId::WarNotice, "征帖", "<color=#C32736>购买单位时</color>，<color=green>+4</color>治疗"},
      {RelicId::Horn, "号角", "<color=#C32736>召唤单位时</color>，<color=green>+4</color>治疗"},
      {RelicId::Potion, "药水", "<color=#C32736>回合开始时</color>，<color=green>+8</color>治疗"},
      {RelicId::LongevityPill, "益寿丹", "玩家最大血量<color=green>+80</color>"},
      {RelicId::MedicinalWine, "药酒", "<color=#C32736>战斗开始时</color>，<color=green>+10</color>治疗"},
      {RelicId::Guillotine, "铡刀", "<color=#C32736>战斗开始时</color>，敌人血量<color=red>-20%</color>"},
      {RelicId::Armor, "盔甲", "<color=#C32736>战斗开始时</color>，<color=green>+15</color>护盾"},
      {RelicId::HealthPill, "养生丸", "玩家最大血量<color=green>+60</color>"},
      {RelicId::Waterwheel, "水车", "旋转花费<color=green>-1</color>"},
      {RelicId::CopperBell, "铜铛",
       "<color=#C32736>回合开始时</color>，<color=green>+1</color><color=#C32736>金币</color>"},
      {RelicId::Scroll, "卷轴", "单次受到超过<color=green>50</color>点伤害时，<color=green>再次旋转</color>"},
      {RelicId::LightArmor, "护甲", "<color=#C32736>获得金币时</color>，<color=green>+2</color>护盾"},
      {RelicId::Helmet, "头盔", "<color=#C32736>回合开始时</color>，<color=green>+3</color>护盾"},
      {RelicId::TigerTally, "虎符", "<color=#C32736>出售3星单位时</color>，轮盘内的单位攻击力<color=green>+5</color>"},
      {RelicId::WarBoots, "战靴", "<color=#C32736>单位升级时</color>，<color=green>+3</color>护盾"},
      {RelicId::BattleFlag, "战旗", "<color=#C32736>战斗开始时</color>，敌人受到伤害提升<color=green>+20%</color>"},
      {RelicId::MinorPill, "小还丹", "玩家最大血量<color=green>+20</color>"},
      {RelicId::Whetstone, "磨刀石", "<color=#C32736>召唤单位时</color>，轮盘内的单位攻击力<color=green>+2</color>"},
      {RelicId::FreeToken, "免费帖", "<color=#C32736>每回合第1次</color>刷新单位商店<color=green>免费</color>"},
      {RelicId::BattleMap, "作战图", "<color=#C32736>回合开始时</color>，敌人攻击力<color=green>-5</color>"},
      {RelicId::Peach, "仙桃", "单次受到大于<color=green>30</color>点伤害时，玩家最大血量<color=green>+5</color>"},
      {RelicId::SilverNote, "银票", "出售价格<color=green>+1</color>"},
  };
  std::map<RelicId, OneRelic> dic;
  // `emplace` keeps the first row of an id: a second row with the same id would be dropped without
  // a sign, leaving the map one entry short.
  for (const OneRelic& row : rows) dic.emplace(row.id, row);
  return dic;
}

}  // namespace

const std::map<RelicId, OneRelic>& RelicMap::Dic() {
  // A function-local static is built on the first call, so a static in another source file can use
  // the catalogue while it is itself being initialised.
  static const std::map<RelicId, OneRelic> dic = BuildCatalogue();
  return dic;
}

// The pointer leads into the shared map, so the caller must test it for null and must not free it.
const OneRelic* RelicMap::GetRelic(RelicId relicId) {
  auto it = Dic().find(relicId);
  return it == Dic().end() ? nullptr : &it->second;
}

// Each call builds a fresh vector, so a caller may shuffle or shorten its list without touching
// the catalogue.
std::vector<RelicId> RelicMap::GetAllRelicIds() {
  std::vector<RelicId> ids;
  ids.reserve(Dic().size());
  for (const auto& [id, row] : Dic()) ids.push_back(id);
  return ids;
}
