#pragma once
// The rewarded-video stand-in's own thread: every callback to the game runs here, one at a time,
// in the order posted. A job may ask for a pause before it runs (a simulated network delay).
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace Sdk::Ads {

class AdCallbackThread {
 public:
  AdCallbackThread() = default;
  // Drops the jobs still queued and waits for the one running.
  ~AdCallbackThread();
  AdCallbackThread(const AdCallbackThread&) = delete;
  AdCallbackThread& operator=(const AdCallbackThread&) = delete;

  // Thread-safe. The thread starts with the first job.
  void Post(std::function<void()> job, int delayMsBefore = 0);
  // Blocks until every job posted so far has run.
  void WaitIdle();
  bool OnThisThread() const;

 private:
  struct Job {
    std::function<void()> fn;
    int delayMs;
  };
  void Run();

  mutable std::mutex mutex_;
  std::condition_variable cv_;
  std::condition_variable idleCv_;
  std::deque<Job> jobs_;
  bool busy_ = false;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace Sdk::Ads
