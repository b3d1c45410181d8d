/*
 * Runs posted jobs one after another on a worker thread. A single mutex guards the queue and both
 * flags; cv_ wakes the worker for a job or a stop, and idleCv_ wakes those waiting for it to
 * finish. Once set, stop_ stays set, and later posts are dropped.
 */
#include "sdk/ads/AdCallbackThread.h"

#include <chrono>
#include <exception>
#include <string>

#include "engine/core/Guard.h"
#include "engine/core/Log.h"

namespace Sdk::Ads {

AdCallbackThread::~AdCallbackThread() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
    jobs_.clear();
  }
  // This also cuts short a delay in progress, and the delayed job is then dropped without running.
  cv_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void AdCallbackThread::Post(std::function<void()> job, int delayMsBefore) {
  {
    std::lock_guard lock(mutex_);
    if (stop_) return;
    jobs_.push_back({std::move(job), delayMsBefore < 0 ? 0 : delayMsBefore});
    if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
  }
  cv_.notify_all();
}

void AdCallbackThread::WaitIdle() {
  std::unique_lock lock(mutex_);
  if (thread_.joinable() && std::this_thread::get_id() == thread_.get_id()) return;  // would wait for itself
  // A running or delayed job has already left the queue, so an empty queue alone does not mean
  // idle.
  idleCv_.wait(lock, [this] { return stop_ || (jobs_.empty() && !busy_); });
}

bool AdCallbackThread::OnThisThread() const {
  std::lock_guard lock(mutex_);
  return thread_.joinable() && std::this_thread::get_id() == thread_.get_id();
}

void AdCallbackThread::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    cv_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
    if (stop_) break;
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    busy_ = true;
    if (job.delayMs > 0) {
      cv_.wait_for(lock, std::chrono::milliseconds(job.delayMs), [this] { return stop_; });
      if (stop_) break;
    }
    // Released while the job runs, so that the job itself can call Post.
    lock.unlock();
    Engine::Guard(job.fn, [](const std::string& text) { Engine::Log::Error("ads: a callback failed: " + text); });
    lock.lock();
    busy_ = false;
    if (jobs_.empty()) idleCv_.notify_all();
  }
  busy_ = false;
  idleCv_.notify_all();
}

}  // namespace Sdk::Ads
