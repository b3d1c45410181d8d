#pragma once
// Which thread is the main thread: the one that set up the app (its scheduler). Scene, component,
// task and tween state belong to it; other threads hand work to it (Scheduler::Post).
//
// Ask these functions, never std::this_thread::get_id() or a thread_local, from inside a coroutine
// body: the optimiser may keep a thread identity read before a co_await for use after it, when the
// body may be running on another thread.
namespace Engine::MainThread {

// Makes the calling thread the main thread.
void Set();
// True on the main thread (false everywhere while none is set).
bool IsCurrent();
// True on a thread other than the main thread (false everywhere while none is set).
bool IsOther();

// In debug builds, stops the process with a message naming `what` when called on a thread other
// than the main thread. Nothing in release builds.
#ifdef NDEBUG
inline void Check(const char*) {}
#else
void Check(const char* what);
#endif

}  // namespace Engine::MainThread
