/*
 * Turns a distance into bounded lunge and return times.
 */
#include "Base/Duration.h"

float Duration::CalculateAttackDuration(float distance) {
  float d = distance / BaseSpeed;
  if (d < MinAttackDuration) return MinAttackDuration;
  if (d > MaxAttackDuration) return MaxAttackDuration;
  return d;
}

float Duration::CalculateReturnDuration(float distance) {
  // Scaled after the clamp, so 900 gives 0.35 out and 0.42 back.
  return CalculateAttackDuration(distance) * ReturnDurationMultiplier;
}
