#pragma once
// Icon toasts: a small icon with a signed value rising from a point on a card or slot of the game
// screen, showing a change of coins, health, shield or attack where it happens. Requests are queued
// per target object: the toasts of one target start one after another, at least 300 ms apart, so a
// burst of changes shows as a rising stream; different targets run independently. The toasts draw
// on the game screen's canvas (GameScreenCanvas).
//
// The queues are keyed by weak handles, which never match a later object; a target's entries live
// only while its loop runs, and a destroyed target's queue is dropped. Every failure is logged and
// none reaches the caller. Main thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "Asset/Singleton.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/render/Sprite.h"
#include "engine/task/Task.h"

class ToastMgr : public Veltrane::Asset::Singleton<ToastMgr> {
 public:
  static constexpr const char* ToastPath = "Assets/Pellmont/Res/Prefabs/Toast.prefab";
  static constexpr const char* CoinIconPath = "Assets/Pellmont/Res/Sprite/Game/CoinD.png";
  static constexpr const char* ShieldIconPath = "Assets/Pellmont/Res/Sprite/Game/ShieldD.png";
  static constexpr const char* HealthIconPath = "Assets/Pellmont/Res/Sprite/Game/HeartD.png";
  static constexpr const char* AttackIconPath = "Assets/Pellmont/Res/Sprite/Game/AttackC.png";
  // The least time between the starts of two toasts of one target.
  static constexpr int QueueSpacingMs = 300;

  struct ToastRequest {
    Engine::Ref<Engine::Node> parent;
    Engine::Vec3 startPosition{};
    std::shared_ptr<Engine::Sprite> iconSprite;  // may be null
    int64_t value = 0;
  };

  // Load the icon (the target becomes a holder of it), then queue the toast; each completes once the
  // request is queued, not when the toast is shown. `startPosition` is in the target's local space.
  Engine::Task<void> ShowCoinToast(Engine::Ref<Engine::Node> parent, Engine::Vec3 startPosition, int value);
  Engine::Task<void> ShowShieldToast(Engine::Ref<Engine::Node> parent, Engine::Vec3 startPosition, int value);
  Engine::Task<void> ShowHealthToast(Engine::Ref<Engine::Node> parent, Engine::Vec3 startPosition, int value);
  Engine::Task<void> ShowAttackToast(Engine::Ref<Engine::Node> parent, Engine::Vec3 startPosition, int64_t value);

  // Queues a toast for `parent` and starts the target's loop if none runs.
  void ShowToastWithSprite(Engine::Ref<Engine::Node> parent, Engine::Vec3 startPosition,
                           std::shared_ptr<Engine::Sprite> iconSprite, int64_t value);

  // Each target's requests, oldest first.
  using ToastQueues = std::map<Engine::Ref<Engine::Node>, std::vector<ToastRequest>>;
  using ProcessingStates = std::map<Engine::Ref<Engine::Node>, bool>;
  ToastQueues targetToastQueues;
  // True while a queue loop runs for the target.
  ProcessingStates targetProcessingStates;

 private:
  friend class Veltrane::Asset::Singleton<ToastMgr>;
  ToastMgr() = default;

  // A target's entries come and go with each burst of its toasts; the map nodes (and a queue's
  // storage) of dropped entries are kept, a few of each, for the next target to take.
  static constexpr size_t KeptEntries = 8;
  void AddEntries(const Engine::Ref<Engine::Node>& target);
  void DropEntries(const Engine::Ref<Engine::Node>& target);
  std::vector<ToastQueues::node_type> spareQueues_;
  std::vector<ProcessingStates::node_type> spareStates_;

  Engine::Task<void> ShowIconToast(const char* iconPath, Engine::Ref<Engine::Node> parent, Engine::Vec3 startPosition,
                                   int64_t value);
  Engine::Task<void> ProcessToastQueueForTarget(Engine::Ref<Engine::Node> target);
  static Engine::Task<void> DoToast(Engine::Ref<Engine::Node> toastGo, Engine::Ref<Engine::Node> parent,
                                    Engine::Vec3 startPosition, std::shared_ptr<Engine::Sprite> iconSprite,
                                    int64_t value);
};
