#pragma once
// A behaviour attached to a node. Lifecycle, in order: Awake (when added to an active node, or when
// the node first becomes active), OnEnable, Start (before its first Update), Update once a frame
// while active and enabled, OnDisable, OnDestroy (at the end of the frame Destroy() was called in).
// Include "engine/core/Node.h" to use the templated helpers.
#include "engine/core/Object.h"

namespace Engine {

class Node;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override = default;

  // The node this component is attached to; null once it is destroyed.
  Node* GetNode() const;
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const;

  // Deferred destruction of this component alone (its node stays).
  void Destroy();

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 private:
  friend class Node;
  friend class Scene;
  friend class AwakeScope;
  Node* node_ = nullptr;  // the owning node outlives its components' destruction pass
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not
};

// Something whose opacity a fade can drive: images, texts, canvas groups.
class IAlpha {
 public:
  virtual ~IAlpha() = default;
  virtual float GetAlpha() const = 0;
  virtual void SetAlpha(float alpha) = 0;
};

}  // namespace Engine
