#pragma once
// The one guard around code that must not let an exception out: callbacks, handlers, frame hooks,
// queued work, worker jobs. Whatever the code throws, of any type, stops at the guard and is
// reported; the caller goes on.
//
//   Guard("frame hook", [&] { hook(); });                 // logs "frame hook failed: <what()>"
//   bool ok = Guard([&] { handler(); },                    // or reports it in words of your own
//                   [](const std::string& why) { Log::Error("主线程任务执行失败：" + why); });
//
// The text of a std::exception is its what(); of anything else, "unknown exception" (or the
// caller's own word for it).
#include <exception>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace Engine {

// What a caught exception says: what() of a std::exception, else `unknown`.
std::string ExceptionText(const std::exception_ptr& error, std::string_view unknown = "unknown exception");

// Logs "<what> failed: <ExceptionText(error)>" as an error. Never throws.
void LogFailure(std::string_view what, const std::exception_ptr& error) noexcept;

// Runs fn(). True when it returned; false when it threw, after onFailure(text) ran with the
// exception's text (and, when onFailure takes two arguments, the exception itself). Never throws:
// a throwing onFailure is dropped.
template <class F, class OnFailure>
requires std::is_invocable_v<F&>
bool Guard(F&& fn, OnFailure&& onFailure) noexcept {
  try {
    std::forward<F>(fn)();
    return true;
  } catch (...) {
    std::exception_ptr error = std::current_exception();
    try {
      if constexpr (std::is_invocable_v<OnFailure&, const std::string&, const std::exception_ptr&>)
        onFailure(ExceptionText(error), error);
      else
        onFailure(ExceptionText(error));
    } catch (...) {
    }
    return false;
  }
}

// Runs fn(); a throw is logged as "<what> failed: <text>". True when fn returned.
template <class F>
bool Guard(std::string_view what, F&& fn) noexcept {
  try {
    std::forward<F>(fn)();
    return true;
  } catch (...) {
    LogFailure(what, std::current_exception());
    return false;
  }
}

}  // namespace Engine
