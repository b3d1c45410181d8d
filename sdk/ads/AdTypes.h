#pragma once
// Records and events of the rewarded-video stand-in.
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Guard.h"

namespace Sdk::Ads {

// Error codes of the stand-in.
inline constexpr int kErrorNotInitialised = 1001;
inline constexpr int kErrorInvalidPlacement = 1002;
inline constexpr int kErrorNoFill = 1003;
inline constexpr int kErrorNotReady = 1004;
inline constexpr int kErrorAlreadyShowing = 1005;
inline constexpr int kErrorNoDisplay = 1006;

namespace detail {
void ReportAdHandlerFailure(const char* what);
}

struct AdError {
  int code = 0;
  std::string message;
};

// What a callback reports about the video it concerns.
struct AdInfo {
  std::string placementId;
  int64_t showId = 0;  // 1 for the first video shown in the process, then 2, 3, ...
  std::string network = "local";

  // {"placementId":"...","showId":1,"network":"local"}
  std::string ToJson() const;
};

// A list of handlers, safe to subscribe to and invoke from any thread. A handler that throws is
// logged and the others still run.
template <class... Args>
class AdEvent {
 public:
  using Handler = std::function<void(const Args&...)>;

  // Returns an id for Unsubscribe.
  int Subscribe(Handler handler) {
    std::lock_guard lock(mutex_);
    int id = nextId_++;
    handlers_.emplace(id, std::move(handler));
    return id;
  }
  void Unsubscribe(int id) {
    std::lock_guard lock(mutex_);
    handlers_.erase(id);
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    handlers_.clear();
  }
  size_t Count() const {
    std::lock_guard lock(mutex_);
    return handlers_.size();
  }
  void Invoke(const Args&... args) const {
    std::vector<Handler> copy;
    {
      std::lock_guard lock(mutex_);
      for (const auto& [id, h] : handlers_) copy.push_back(h);
    }
    for (const auto& h : copy) {
      Engine::Guard([&] { h(args...); }, [](const std::string& text) { detail::ReportAdHandlerFailure(text.c_str()); });
    }
  }

 private:
  mutable std::mutex mutex_;
  std::map<int, Handler> handlers_;
  int nextId_ = 1;
};

// The eight events of automatically loaded rewarded videos. They are invoked on the SDK's own
// thread, never on the main thread, one at a time and in the order they happened.
struct AutoRewardedEvents {
  AdEvent<std::string> loaded;               // placement id
  AdEvent<std::string, AdError> loadFailed;  // placement id, why
  AdEvent<AdInfo> started;
  AdEvent<AdInfo> ended;  // the video played to its end (the countdown ran out)
  AdEvent<AdInfo, AdError> playFailed;
  AdEvent<AdInfo> clicked;
  AdEvent<AdInfo> rewarded;  // the reward is granted
  AdEvent<AdInfo> closed;    // the player closed the video
};

}  // namespace Sdk::Ads
