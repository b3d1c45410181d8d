#pragma once
#include <cstdint>

namespace Base {

// The closed list of game events. Arguments per event are fixed; see Events.h for the typed helpers.
enum class EventType : int32_t {
  E_None = 0,
  E_CoinChange = 1,          // int previous, int new (action)
  E_CoinChangeAdd = 2,       // int previous, int new (awaitable)
  E_CircleDataChange = 3,    // no arguments
  E_EnemyTurn = 4,           // no arguments
  E_HealthMaxChange = 5,     // int previous, int new
  E_HealthChange = 6,        // int previous, int new
  E_LinkDataChange = 7,      // no arguments
  E_EnemyHealthChange = 8,   // int64 previous, int64 new
  E_ShieldChange = 9,        // int previous, int new
  E_EnemyDmgAmpChange = 10,  // int previous, int new
  E_EnemyAttackChange = 11,  // int previous, int new
  E_OnAdVideoClosed = 12,    // RewardedAdMgr::AdvID role, bool rewarded
  E_FactionSelect = 13,      // Faction
};

}  // namespace Base
