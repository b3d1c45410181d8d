#pragma once
// The tiers of the relics, which the relic choice draws by.
#include <array>
#include <cstdint>
#include <map>
#include <string_view>

#include "Game/State/RelicId.h"

enum class RelicTier : int32_t { T1_LEGENDARY = 1, T2_EPIC = 2, T3_RARE = 3, T4_COMMON = 4 };

// The enumerator's name ("T4_COMMON"), for log lines.
std::string_view RelicTierName(RelicTier tier);

class RelicSelectionConfig {
 public:
  RelicSelectionConfig() = delete;

  // Relic -> tier: 3 legendary, 4 epic, 6 rare, the other 17 common.
  static const std::map<RelicId, RelicTier>& RelicTiers();
  // Chances of the tiers T1 to T4 in a plain tiered draw (the relic choice uses weights of its own).
  static constexpr std::array<float, 4> BaseProbabilities = {0.05f, 0.15f, 0.30f, 0.50f};
  static constexpr bool EnableDebugLogging = false;

  // The tier of a relic; T4_COMMON for an id the table lacks.
  static RelicTier GetRelicTier(RelicId relicId);
};
