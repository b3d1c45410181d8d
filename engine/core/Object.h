#pragma once
// Base of everything that lives in the scene (nodes and components), and the weak handle Ref<T>.
//
// Scene objects are owned by the scene through shared pointers. Destroy() is deferred to the end of
// the frame; from then on IsDestroyed() is true and every Ref<T> to the object reads as null. An
// object stays in memory while something still holds a strong reference (a running task, a record),
// but engine operations on it are no-ops. A Ref never matches a later object, even one that reuses
// the same address, because it tracks the object's control block, not its address.
#include <cstdint>
#include <memory>

namespace Engine {

class Object : public std::enable_shared_from_this<Object> {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // True once the end-of-frame destruction has run for this object.
  bool IsDestroyed() const { return destroyed_; }
  // True from the Destroy() call on (the object still works until the end of the frame).
  bool IsDestroyRequested() const { return destroyRequested_ || destroyed_; }
  // A process-wide unique id; never reused.
  uint64_t InstanceId() const { return instanceId_; }

 protected:
  friend class Scene;
  friend class Node;
  bool destroyed_ = false;
  bool destroyRequested_ = false;

 private:
  uint64_t instanceId_;
};

// True when `o` is null or destroyed: the "destroyed equals null" test.
inline bool IsNull(const Object* o) { return o == nullptr || o->IsDestroyed(); }

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}                         // NOLINT
  Ref(const std::shared_ptr<T>& p) : ptr_(p) {}  // NOLINT
  Ref(T* raw) {                                  // NOLINT
    if (raw) ptr_ = std::static_pointer_cast<T>(static_cast<Object*>(raw)->shared_from_this());
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) : ptr_(o.Weak()) {}  // NOLINT

  // The object, or null when it was never set, is gone or is destroyed.
  T* Get() const {
    auto s = ptr_.lock();
    if (!s || s->IsDestroyed()) return nullptr;
    return s.get();
  }
  // A strong reference that keeps the object in memory (still null when destroyed).
  std::shared_ptr<T> Lock() const {
    auto s = ptr_.lock();
    if (!s || s->IsDestroyed()) return nullptr;
    return s;
  }
  const std::weak_ptr<T>& Weak() const { return ptr_; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  void Reset() { ptr_.reset(); }

  // Two handles are equal when they name the same object (destroyed or not).
  template <class U>
  bool operator==(const Ref<U>& o) const {
    return !ptr_.owner_before(o.Weak()) && !o.Weak().owner_before(ptr_);
  }
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }
  // Ordering for use as a map key (by control block, so never confused with a later object).
  bool operator<(const Ref& o) const { return ptr_.owner_before(o.ptr_); }

 private:
  std::weak_ptr<T> ptr_;
};

// A strong reference to a scene object that reads null once the object is destroyed.
template <class T>
std::shared_ptr<T> SharedOf(T* raw) {
  if (!raw) return nullptr;
  return std::static_pointer_cast<T>(static_cast<Object*>(raw)->shared_from_this());
}

}  // namespace Engine
