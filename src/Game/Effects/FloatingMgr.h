#pragma once
// Fly texts: a short text such as "+3" shown at the object a value comes from, rising a little and
// flying to the object it affects, where it fades out. Callers await the fly and apply the value
// afterwards, so the number on the target changes when the text has arrived (0.8 s after the clone
// is ready). The task always completes normally unless something other than a cancellation failed:
// without a template, a live game screen (GameScreenCanvas), a live start object or (when the flight
// begins) a live target, the fly ends at once and the caller applies its value without delay.
// Main thread only.
#include <string>

#include "Asset/Singleton.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/task/Task.h"

class FloatingMgr : public Veltrane::Asset::Singleton<FloatingMgr> {
 public:
  static constexpr const char* CoinTextPath = "Assets/Pellmont/Res/Prefabs/Floating.prefab";
  static constexpr const char* ShieldTextPath = "Assets/Pellmont/Res/Prefabs/FlyShield.prefab";
  static constexpr const char* HealthTextPath = "Assets/Pellmont/Res/Prefabs/FlyHealth.prefab";
  static constexpr const char* AttackTextPath = "Assets/Pellmont/Res/Prefabs/FlyAttack.prefab";
  static constexpr const char* DmgAmpTextPath = "Assets/Pellmont/Res/Prefabs/FlyDmgAmp.prefab";

  // `parent`: the object the text starts from; `startPosition`: the start point in its local space;
  // `targetTransform`: the object it flies to; `text`: as the caller formatted it.
  Engine::Task<void> FlyCoinText(Engine::Ref<Engine::Node> parent, Engine::Vec3 startPosition,
                                 Engine::Ref<Engine::Node> targetTransform, std::string text);
  Engine::Task<void> FlyShieldText(Engine::Ref<Engine::Node> parent, Engine::Vec3 startPosition,
                                   Engine::Ref<Engine::Node> targetTransform, std::string text);
  Engine::Task<void> FlyHealthText(Engine::Ref<Engine::Node> parent, Engine::Vec3 startPosition,
                                   Engine::Ref<Engine::Node> targetTransform, std::string text);
  Engine::Task<void> FlyAttackText(Engine::Ref<Engine::Node> parent, Engine::Vec3 startPosition,
                                   Engine::Ref<Engine::Node> targetTransform, std::string text);
  Engine::Task<void> FlyDmgAmp(Engine::Ref<Engine::Node> parent, Engine::Vec3 startPosition,
                               Engine::Ref<Engine::Node> targetTransform, std::string text);

  // Places the clone at the start point, moves it onto the game screen's canvas and runs its
  // animation; the clone is destroyed in every case.
  static Engine::Task<void> DoFly(std::shared_ptr<Engine::Node> Go, Engine::Ref<Engine::Node> parent,
                                  Engine::Vec3 startPosition, Engine::Ref<Engine::Node> targetTransform,
                                  std::string text);

 private:
  friend class Veltrane::Asset::Singleton<FloatingMgr>;
  FloatingMgr() = default;

  static Engine::Task<void> Fly(const char* templatePath, Engine::Ref<Engine::Node> parent, Engine::Vec3 startPosition,
                                Engine::Ref<Engine::Node> targetTransform, std::string text);
};
