/*
 * Sorts the catalogued relics into tiers and answers which tier a relic has. The table is built
 * from RelicMap's ids on first use and only read afterwards.
 */
#include "Game/State/RelicSelectionConfig.h"

#include "Game/State/RelicMap.h"

std::string_view RelicTierName(RelicTier tier) {
  switch (tier) {
    case RelicTier::T1_LEGENDARY:
      return "T1_LEGENDARY";
    case RelicTier::T2_EPIC:
      return "T2_EPIC";
    case RelicTier::T3_RARE:
      return "T3_RARE";
    case RelicTier::T4_COMMON:
      return "T4_COMMON";
  }
  // Reached by a value cast from outside the enumerators; without a default case, compilers can
  // warn when a new tier lacks its name.
  return "?";
}

const std::map<RelicId, RelicTier>& RelicSelectionConfig::RelicTiers() {
  static const std::map<RelicId, RelicTier> tiers = [] {
    std::map<RelicId, RelicTier> t;
    // Every catalogued relic is common unless listed below.
    for (RelicId id : RelicMap::GetAllRelicIds()) t[id] = RelicTier::T4_COMMON;
    // These lists must follow the loop above, because each assignment overwrites the common tier.
    // A relic named in two lists would keep the later one.
    for (RelicId id : {RelicId::HolySigil, RelicId::Guillotine, RelicId::WarManual}) t[id] = RelicTier::T1_LEGENDARY;
    for (RelicId id : {RelicId::Chariot, RelicId::Scroll, RelicId::BattleFlag, RelicId::TigerTally})
      t[id] = RelicTier::T2_EPIC;
    for (RelicId id : {RelicId::Order, RelicId::FreeToken, RelicId::Waterwheel, RelicId::SilverNote, RelicId::Whetstone,
                       RelicId::BattleMap})
      t[id] = RelicTier::T3_RARE;
    return t;
  }();
  return tiers;
}

RelicTier RelicSelectionConfig::GetRelicTier(RelicId relicId) {
  auto it = RelicTiers().find(relicId);
  return it == RelicTiers().end() ? RelicTier::T4_COMMON : it->second;
}
