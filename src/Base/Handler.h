#pragma once
// Event handlers with an identity: two handlers are equal when they name the same target object and
// the same method, so a listener can unregister with a freshly built handler.
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <typeindex>

#include "engine/core/Object.h"
#include "engine/task/Task.h"

namespace Base {

namespace detail {
struct HandlerIdentity {
  const void* target = nullptr;
  std::type_index cls = typeid(void);
  std::array<unsigned char, 2 * sizeof(void*)> method{};
  // Set when the target is a scene object: a destroyed target is never called.
  std::weak_ptr<Engine::Object> life;
  bool tracked = false;

  bool operator==(const HandlerIdentity& o) const { return target == o.target && cls == o.cls && method == o.method; }
  bool Alive() const {
    if (!tracked) return true;
    auto s = life.lock();
    return s && !s->IsDestroyed();
  }

  template <class C, class M>
  static HandlerIdentity Of(C* obj, M m) {
    static_assert(sizeof(M) <= 2 * sizeof(void*));
    HandlerIdentity id;
    id.target = obj;
    id.cls = typeid(C);
    std::memcpy(id.method.data(), &m, sizeof(M));
    if constexpr (std::is_base_of_v<Engine::Object, C>) {
      if (obj) {
        id.life = static_cast<Engine::Object*>(obj)->weak_from_this();
        id.tracked = !id.life.expired();
      }
    }
    return id;
  }
};
}  // namespace detail

template <class R, class... Args>
class BasicHandler {
 public:
  BasicHandler() = default;

  // A method of an object.
  template <class C>
  static BasicHandler Of(C* obj, R (C::*method)(Args...)) {
    BasicHandler h;
    h.id_ = detail::HandlerIdentity::Of(obj, method);
    if constexpr (std::is_base_of_v<Engine::Object, C>) {
      if (h.id_.tracked) {
        // A scene object is held for the call, and an awaitable handler's object for as long as
        // its task runs: the scene may free a destroyed component while the task still uses it.
        std::weak_ptr<Engine::Object> life = h.id_.life;
        h.call_ = [obj, method, life](Args... a) -> R {
          std::shared_ptr<Engine::Object> keep = life.lock();
          if constexpr (std::is_same_v<R, Engine::Task<void>>) {
            if (!keep) return Engine::CompletedTask();
            Engine::Task<void> task = (obj->*method)(a...);
            if (task.IsCompleted()) return task;
            return KeepAlive(std::move(keep), std::move(task));
          } else {
            if (!keep) return R();
            return (obj->*method)(a...);
          }
        };
        return h;
      }
    }
    h.call_ = [obj, method](Args... a) -> R { return (obj->*method)(a...); };
    return h;
  }
  // A free or static function.
  static BasicHandler Of(R (*fn)(Args...)) {
    BasicHandler h;
    h.id_ = detail::HandlerIdentity::Of(static_cast<void*>(nullptr), fn);
    h.call_ = fn;
    return h;
  }
  // Any callable, identified by (owner, key): handlers with the same pair are equal.
  template <class F>
  static BasicHandler Keyed(const void* owner, int key, F fn) {
    BasicHandler h;
    h.id_ = detail::HandlerIdentity::Of(owner, key);
    h.call_ = std::move(fn);
    return h;
  }

  bool operator==(const BasicHandler& o) const { return id_ == o.id_; }
  bool Alive() const { return id_.Alive(); }
  R operator()(Args... a) const { return call_(a...); }

 private:
  static Engine::Task<void> KeepAlive(std::shared_ptr<Engine::Object> keep, Engine::Task<void> task) {
    (void)keep;
    co_await task;
  }

  detail::HandlerIdentity id_;
  std::function<R(Args...)> call_;
};

template <class... Args>
using Action = BasicHandler<void, Args...>;
template <class... Args>
using AsyncAction = BasicHandler<Engine::Task<void>, Args...>;

}  // namespace Base
