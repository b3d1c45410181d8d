/*
 * Writes the sampled pose of an AnimationState to part nodes, computed from the rest pose each
 * frame so that nothing adds up over time. The first ApplyPose after new data binds the nodes and
 * records their rest pose; changing the data puts that pose back and unbinds. Start plays the
 * starting animation, and each update applies the pose before it ends finished entries.
 */
#include "engine/anim/SkeletonAnimation.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/StringUtil.h"

namespace Engine {
namespace {
// Position is 1, Rotation 2, Scale 4 and Alpha 8, so a part keyed on position and alpha has the
// mask 9.
uint8_t Bit(AnimProperty p) { return static_cast<uint8_t>(1u << static_cast<unsigned>(p)); }
}  // namespace

SkeletonAnimation::SkeletonAnimation() = default;

SkeletonAnimation::~SkeletonAnimation() = default;

void SkeletonAnimation::SetSkeletonData(std::shared_ptr<const SkeletonData> data) {
  if (IsDestroyRequested()) return;
  // Must run while parts_ still holds the old rest pose. Otherwise the next Bind would take the
  // pose the animation left behind as the rest pose.
  RestoreRestPose();
  std::unique_ptr<AnimationState> old = std::move(state_);
  data_ = std::move(data);
  bound_ = false;
  parts_.clear();
  if (data_) state_ = std::make_unique<AnimationState>(data_);
  // Runs after state_ is replaced, so awaiters that resume here and call State() get the new
  // state, or null without data.
  if (old) old->ClearTracks();  // the old entries end normally: they were replaced
  if (state_ && hasStarted_) StartDefault();
}

void SkeletonAnimation::Bind() {
  bound_ = true;
  parts_.clear();
  if (!data_) return;
  Node* root = GetNode();
  parts_.resize(data_->Parts().size());
  for (const SkeletonAnimationClip& clip : data_->Animations()) {
    // Collected over all clips, not just the one playing: when a clip that keys alpha gives way to
    // one that does not, alpha is still written and returns to rest.
    for (const AnimTimeline& line : clip.timelines) parts_[static_cast<size_t>(line.part)].keyed |= Bit(line.property);
  }
  for (size_t i = 0; i < parts_.size(); ++i) {
    Part& p = parts_[i];
    Node* n = root ? root->Find(data_->Parts()[i]) : nullptr;
    if (!n) {
      Log::Warning(StrFormat("animation \"{0}\": no part node \"{1}\" below {2}", data_->Name(), data_->Parts()[i],
                             root ? root->Path() : std::string("(nothing)")));
      // The part's node stays unset, and both ApplyPose and RestoreRestPose pass over it.
      continue;
    }
    p.node = n;
    p.restPosition = n->AnchoredPosition();
    p.restRotation = n->LocalRotation();
    p.restScale = n->LocalScale();
    if (auto* a = n->GetComponentOf<IAlpha>()) p.restAlpha = a->GetAlpha();
  }
}

void SkeletonAnimation::RestoreRestPose() {
  if (!bound_) return;
  for (Part& p : parts_) {
    Node* n = p.node.Get();
    if (!n) continue;
    if (p.keyed & Bit(AnimProperty::Position)) n->SetAnchoredPosition(p.restPosition);
    if (p.keyed & Bit(AnimProperty::Rotation)) n->SetLocalRotation(p.restRotation);
    if (p.keyed & Bit(AnimProperty::Scale)) n->SetLocalScale(p.restScale);
    if (p.keyed & Bit(AnimProperty::Alpha)) {
      if (auto* a = n->GetComponentOf<IAlpha>()) a->SetAlpha(p.restAlpha);
    }
  }
}

void SkeletonAnimation::ApplyPose() {
  if (!state_ || IsDestroyRequested()) return;
  if (!bound_) Bind();
  state_->Sample(poses_);
  for (size_t i = 0; i < parts_.size() && i < poses_.size(); ++i) {
    Part& p = parts_[i];
    Node* n = p.node.Get();
    if (!n) continue;
    const PartPose& pose = poses_[i];
    if (p.keyed & Bit(AnimProperty::Position)) {
      n->SetAnchoredPosition({p.restPosition.x + pose.offset.x, p.restPosition.y + pose.offset.y, p.restPosition.z});
    }
    if (p.keyed & Bit(AnimProperty::Rotation)) n->SetLocalRotation(p.restRotation + pose.rotation);
    if (p.keyed & Bit(AnimProperty::Scale)) {
      n->SetLocalScale({p.restScale.x * pose.scale.x, p.restScale.y * pose.scale.y, p.restScale.z});
    }
    if (p.keyed & Bit(AnimProperty::Alpha)) {
      // The reader accepts alpha factors above 1: a rest alpha of 0.8 times 1.5 is 1.2, written as
      // 1.
      if (auto* a = n->GetComponentOf<IAlpha>()) a->SetAlpha(Clamp01(p.restAlpha * pose.alpha));
    }
  }
}

void SkeletonAnimation::StartDefault() {
  if (!state_ || startingAnimation_.empty()) return;
  state_->SetAnimation(0, startingAnimation_, startingLoop_);
  // Puts the first pose on the nodes at once instead of at the next update.
  ApplyPose();
}

Task<void> SkeletonAnimation::Play(std::string_view name, bool loop) {
  if (!state_ || IsDestroyRequested()) return CompletedTask();
  std::shared_ptr<TrackEntry> entry = state_->SetAnimation(0, name, loop);
  if (!entry) return CompletedTask();
  return entry->Ended();
}

void SkeletonAnimation::Start() {
  hasStarted_ = true;
  StartDefault();
}

void SkeletonAnimation::Update() {
  if (!state_) return;
  ApplyPose();
  // Comes after ApplyPose, so the last pose of a once entry is on the nodes before its awaiters
  // run.
  state_->CompleteFinished();
}

void SkeletonAnimation::OnDestroy() {
  if (state_) state_->CancelAll();
}

}  // namespace Engine
