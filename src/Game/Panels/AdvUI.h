#pragma once
// The rewarded-video offer at a level's end: a revive after a defeat, three times the coin reward
// after a milestone victory. Its destruction ends the ad phase of the game screen's flags.
#include <string>

#include "engine/core/Component.h"
#include "engine/task/Task.h"

enum class AdvType : int32_t { Revive = 0, CoinReward = 1 };

class AdvUI : public Engine::Component {
 public:
  static inline const std::string ResPath = "Assets/Pellmont/Res/Prefabs/AdvUI.prefab";

  AdvType currentAdvType = AdvType::Revive;

  Engine::Task<void> Init(AdvType advType);
  void OnDestroy() override;

  // The revive after a watched video: the battle reopens and health is restored.
  static void PerformRevive();
};
