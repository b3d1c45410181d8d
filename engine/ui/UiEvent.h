#pragma once
// A list of listeners for a widget's event (a button's click, a slider's value change).
// AddListener returns an id for RemoveListener. A listener added or removed while the event is being
// invoked takes effect from the next invocation; a throwing listener is logged and the rest still run.
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Guard.h"
#include "engine/core/Log.h"

namespace Engine {

template <class... Args>
class UiEvent {
 public:
  using Listener = std::function<void(Args...)>;

  int AddListener(Listener fn) {
    int id = nextId_++;
    listeners_.push_back({id, std::make_shared<Listener>(std::move(fn))});
    return id;
  }
  void RemoveListener(int id) {
    std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
  }
  void RemoveAllListeners() { listeners_.clear(); }
  size_t ListenerCount() const { return listeners_.size(); }

  void Invoke(Args... args) {
    auto snapshot = listeners_;
    for (auto& e : snapshot) {
      Guard("UI event listener", [&] { (*e.fn)(args...); });
    }
  }

 private:
  struct Entry {
    int id;
    std::shared_ptr<Listener> fn;
  };
  std::vector<Entry> listeners_;
  int nextId_ = 1;
};

}  // namespace Engine
