#pragma once
// The publish/subscribe bus. One handler list per event; a list has the signature (kind and argument
// types) of its first registration until it empties. Registrations and firings of any other
// signature are dropped silently. Firing calls the list as it stood when the firing began.
#include <map>
#include <memory>
#include <typeindex>
#include <vector>

#include "Asset/Singleton.h"
#include "Base/EventType.h"
#include "Base/Handler.h"
#include "engine/task/Task.h"

namespace Base {

class EventManager : public Veltrane::Asset::Singleton<EventManager> {
 public:
  virtual ~EventManager() = default;

  template <class... Args>
  void AddListener(EventType type, const Action<Args...>& handler) {
    Add<Action<Args...>>(type, handler);
  }
  template <class... Args>
  void RemoveListener(EventType type, const Action<Args...>& handler) {
    Remove<Action<Args...>>(type, handler);
  }
  template <class... Args>
  void Fire(EventType type, Args... args) {
    auto list = Snapshot<Action<Args...>>(type);
    if (!list) return;
    for (const auto& h : *list) {
      if (h.Alive()) h(args...);
    }
  }

  template <class... Args>
  void AddAsyncListener(EventType type, const AsyncAction<Args...>& handler) {
    Add<AsyncAction<Args...>>(type, handler);
  }
  template <class... Args>
  void RemoveAsyncListener(EventType type, const AsyncAction<Args...>& handler) {
    Remove<AsyncAction<Args...>>(type, handler);
  }
  // Calls every handler up to its first suspension and awaits the last handler's task.
  template <class... Args>
  Engine::Task<void> FireAsync(EventType type, Args... args) {
    auto list = Snapshot<AsyncAction<Args...>>(type);
    if (!list || list->empty()) return Engine::CompletedTask();
    Engine::Task<void> last;  // set by the loop: the list is not empty
    try {
      // Only the last handler's task is awaited; a last handler whose object is gone is not
      // called, and an earlier handler's task does not take its place.
      for (const auto& h : *list) {
        last = h.Alive() ? h(args...) : Engine::CompletedTask();
      }
    } catch (...) {
      return Engine::Task<void>::FromException(std::current_exception());
    }
    return last;
  }

  // Removes every entry.
  virtual void Dispose() { eventDic.clear(); }

  // Introspection for tests.
  bool HasEntry(EventType type) const { return eventDic.count(type) > 0; }
  size_t ListenerCount(EventType type) const;

 private:
  struct Entry {
    std::type_index signature = typeid(void);
    std::shared_ptr<const void> list;  // std::vector<H>, replaced on every change (copy on write)
    size_t count = 0;
  };

  template <class H>
  void Add(EventType type, const H& handler) {
    auto it = eventDic.find(type);
    if (it == eventDic.end()) {
      auto list = std::make_shared<std::vector<H>>(1, handler);
      eventDic[type] = Entry{typeid(H), list, 1};
      return;
    }
    if (it->second.signature != typeid(H)) return;
    auto old = std::static_pointer_cast<const std::vector<H>>(it->second.list);
    auto list = std::make_shared<std::vector<H>>(*old);
    list->push_back(handler);
    it->second.list = list;
    it->second.count = list->size();
  }

  template <class H>
  void Remove(EventType type, const H& handler) {
    auto it = eventDic.find(type);
    if (it == eventDic.end() || it->second.signature != typeid(H)) return;
    auto old = std::static_pointer_cast<const std::vector<H>>(it->second.list);
    for (size_t i = old->size(); i-- > 0;) {
      if ((*old)[i] == handler) {
        auto list = std::make_shared<std::vector<H>>(*old);
        list->erase(list->begin() + static_cast<std::ptrdiff_t>(i));
        if (list->empty()) {
          eventDic.erase(it);
        } else {
          it->second.list = list;
          it->second.count = list->size();
        }
        return;
      }
    }
  }

  template <class H>
  std::shared_ptr<const std::vector<H>> Snapshot(EventType type) const {
    auto it = eventDic.find(type);
    if (it == eventDic.end() || it->second.signature != typeid(H)) return nullptr;
    return std::static_pointer_cast<const std::vector<H>>(it->second.list);
  }

  std::map<EventType, Entry> eventDic;
};

inline size_t EventManager::ListenerCount(EventType type) const {
  auto it = eventDic.find(type);
  return it == eventDic.end() ? 0 : it->second.count;
}

}  // namespace Base
