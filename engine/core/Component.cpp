/*
 * Switches a component on and off and hands its destruction to its scene. SetEnabled calls a hook
 * only once the component has awoken on an active node; enabledCalled_ keeps the two hooks paired.
 */
#include "engine/core/Component.h"

#include "engine/core/MainThread.h"

#include "engine/core/Node.h"
#include "engine/core/Scene.h"

namespace Engine {

Node* Component::GetNode() const { return destroyed_ ? nullptr : node_; }

bool Component::IsActiveAndEnabled() const { return !destroyed_ && enabled_ && node_ && node_->ActiveInHierarchy(); }

void Component::SetEnabled(bool enabled) {
  MainThread::Check("enabling a component");
  if (destroyed_ || enabled == enabled_) return;
  enabled_ = enabled;
  if (!node_ || !awoken_ || !node_->ActiveInHierarchy()) return;
  if (enabled && !enabledCalled_) {
    // Set before the hook, so that SetEnabled(false) inside OnEnable still finds it true and calls
    // OnDisable.
    enabledCalled_ = true;
    OnEnable();
  } else if (!enabled && enabledCalled_) {
    enabledCalled_ = false;
    OnDisable();
  }
}

void Component::Destroy() {
  MainThread::Check("destroying a component");
  if (destroyed_ || destroyRequested_) return;
  if (node_ && node_->GetScene()) {
    node_->GetScene()->RequestDestroy(this);
  } else {
    destroyRequested_ = true;
    Scene tmp;
    tmp.DestroyComponentNow(this);
  }
}

}  // namespace Engine
