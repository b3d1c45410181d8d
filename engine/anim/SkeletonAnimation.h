#pragma once
// The animated avatar: drives the transforms (and, through IAlpha, the opacity) of the part nodes
// below its own node from a SkeletonData, once a frame in its update. It only moves nodes; whatever
// draws the parts (images) is up to the template.
//
// Parts are found by path below this node when the data is set or first applied, and their rest
// pose (anchored position, rotation, scale, alpha) is taken then. Only part properties that some
// animation of the data keys are written, so other code may move the rest.
//
//   SkeletonAnimation* avatar = ...;
//   if (AnimationState* state = avatar->State()) {
//     std::shared_ptr<TrackEntry> hit = state->SetAnimation(0, "hit", false);
//     if (hit) co_await hit->Ended();
//     state->SetAnimation(0, "idle", true);
//   }
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationState.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Engine {

class Node;

class SkeletonAnimation : public Component {
 public:
  SkeletonAnimation();
  ~SkeletonAnimation() override;

  // Replaces the data (and the animation state: entries of the old one end); null removes it. The
  // parts return to their rest pose first.
  void SetSkeletonData(std::shared_ptr<const SkeletonData> data);
  const std::shared_ptr<const SkeletonData>& GetSkeletonData() const { return data_; }
  // The animation set on track 0 when the component starts, or when data arrives after that.
  void SetStartingAnimation(std::string name) { startingAnimation_ = std::move(name); }
  const std::string& StartingAnimation() const { return startingAnimation_; }
  void SetStartingLoop(bool loop) { startingLoop_ = loop; }
  bool StartingLoop() const { return startingLoop_; }

  // Null while there is no data.
  AnimationState* State() { return state_.get(); }

  // Track 0 shorthand: starts the animation and answers its Ended() task (already complete when it
  // could not start).
  Task<void> Play(std::string_view name, bool loop);

  // Samples the state now and writes the pose to the parts (the update does this every frame).
  void ApplyPose();

  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  struct Part {
    Ref<Node> node;
    Vec3 restPosition;
    float restRotation = 0;
    Vec3 restScale{1, 1, 1};
    float restAlpha = 1;
    uint8_t keyed = 0;  // bit per AnimProperty that some animation keys
    bool missingLogged = false;
  };
  void Bind();
  void RestoreRestPose();
  void StartDefault();

  std::shared_ptr<const SkeletonData> data_;
  std::unique_ptr<AnimationState> state_;
  std::string startingAnimation_;
  bool startingLoop_ = true;
  bool bound_ = false;
  bool hasStarted_ = false;
  std::vector<Part> parts_;
  std::vector<PartPose> poses_;
};

}  // namespace Engine
