#pragma once
// Shared animation timings. Floats are seconds; OneStepTime and StayDuration are milliseconds.

class Duration {
 public:
  static constexpr float Time = 0.3f;
  static constexpr int OneStepTime = 30;
  static constexpr float EnemyForward = 0.2f;
  static constexpr float EnemyBackward = 0.2f;
  static constexpr float BaseSpeed = 1800.0f;
  static constexpr float MinAttackDuration = 0.2f;
  static constexpr float MaxAttackDuration = 0.35f;
  static constexpr float ReturnDurationMultiplier = 1.2f;
  static constexpr float FloatDuration = 0.3f;
  static constexpr float FlyDuration = 0.3f;
  static constexpr float ExpandDuration = 0.2f;
  static constexpr int StayDuration = 200;
  static constexpr float ShrinkDuration = 0.1f;

  // The lunge time for a distance: distance / BaseSpeed, clamped to [MinAttackDuration, MaxAttackDuration].
  static float CalculateAttackDuration(float distance);
  // The way back: the lunge time times ReturnDurationMultiplier.
  static float CalculateReturnDuration(float distance);
};
