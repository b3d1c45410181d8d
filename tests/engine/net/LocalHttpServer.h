#pragma once
// A small static file server for tests, on 127.0.0.1 and an ephemeral port only, with scripted
// replies per path (full, truncated, stalled), a record of every request, and a cap on how many
// requests it answers. Header-only so that the tests of each folder can use it.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/App.h"
#include "engine/core/Time.h"
#include "engine/net/Http.h"

namespace VeltraneTest {

struct Reply {
  enum class Kind {
    Full,       // the whole body
    Truncated,  // the full length announced, half the body sent, then the connection closed
    Stall,      // the full length announced, a few bytes sent, then nothing until the server stops
    Drip,       // the full length announced, then one byte every 20 ms
  };
  int status = 200;
  std::string body;
  Kind kind = Kind::Full;
};

struct Hit {
  std::string path;
  int64_t clockNanos;  // the game clock (SetClock) when the request arrived
};

class LocalHttpServer {
 public:
  explicit LocalHttpServer(int maxRequests = 200) : maxRequests_(maxRequests) {
    server_.Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) { Handle(req, res); });
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ > 0) {
      thread_ = std::thread([this] { server_.listen_after_bind(); });
      // A stop() that comes before the server thread has begun listening is lost and the join would
      // wait for ever: wait (at most 10 s) until it runs.
      for (int i = 0; i < 10000 && !server_.is_running(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
  }
  ~LocalHttpServer() {
    stopping_ = true;
    server_.stop();
    if (thread_.joinable()) thread_.join();
  }
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  bool Ok() const { return port_ > 0; }
  int Port() const { return port_; }
  std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

  // Every later request of `path` gets `reply` once the scripted replies are used up.
  void Serve(const std::string& path, Reply reply) {
    std::lock_guard lock(mutex_);
    standing_[path] = std::move(reply);
  }
  void Serve(const std::string& path, std::string body) { Serve(path, Reply{200, std::move(body)}); }
  // The next requests of `path` get these replies, in order.
  void Script(const std::string& path, std::vector<Reply> replies) {
    std::lock_guard lock(mutex_);
    for (Reply& r : replies) scripted_[path].push_back(std::move(r));
  }
  void Remove(const std::string& path) {
    std::lock_guard lock(mutex_);
    standing_.erase(path);
    scripted_.erase(path);
  }

  std::vector<Hit> Hits() const {
    std::lock_guard lock(mutex_);
    return hits_;
  }
  int HitCount(const std::string& path) const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (const Hit& h : hits_) n += h.path == path;
    return n;
  }
  void SetClock(int64_t nanos) { clock_ = nanos; }

  // Keeps the server's clock on the app's game clock, updated at the start of every frame.
  int TrackClock(Engine::App& app) {
    return app.AddHook(Engine::FramePhase::Input, [this] { SetClock(Engine::Time::ScaledNanos()); });
  }

 private:
  void Handle(const httplib::Request& req, httplib::Response& res) {
    Reply reply;
    {
      std::lock_guard lock(mutex_);
      hits_.push_back({req.path, clock_.load()});
      if (static_cast<int>(hits_.size()) > maxRequests_) {
        res.status = 503;
        return;
      }
      auto s = scripted_.find(req.path);
      if (s != scripted_.end() && !s->second.empty()) {
        reply = std::move(s->second.front());
        s->second.pop_front();
      } else if (auto f = standing_.find(req.path); f != standing_.end()) {
        reply = f->second;
      } else {
        res.status = 404;
        res.set_content("not found", "text/plain");
        return;
      }
    }
    res.status = reply.status;
    if (reply.kind == Reply::Kind::Full) {
      res.set_content(reply.body, "application/octet-stream");
      return;
    }
    if (reply.kind == Reply::Kind::Drip) {
      std::string body = reply.body;
      res.set_content_provider(body.size(), "application/octet-stream",
                               [this, body](size_t offset, size_t, httplib::DataSink& sink) {
                                 for (int i = 0; i < 4 && !stopping_; ++i) {
                                   std::this_thread::sleep_for(std::chrono::milliseconds(5));
                                 }
                                 return !stopping_ && sink.write(body.data() + offset, 1);
                               });
      return;
    }
    const size_t sent =
        reply.kind == Reply::Kind::Truncated ? reply.body.size() / 2 : std::min<size_t>(4, reply.body.size());
    std::string body = reply.body;
    const bool stall = reply.kind == Reply::Kind::Stall;
    res.set_content_provider(body.size(), "application/octet-stream",
                             [this, body, sent, stall](size_t offset, size_t, httplib::DataSink& sink) {
                               if (offset == 0 && sent > 0) sink.write(body.data(), sent);
                               while (stall && !stopping_) std::this_thread::sleep_for(std::chrono::milliseconds(5));
                               return false;  // ends the connection early
                             });
  }

  httplib::Server server_;
  std::thread thread_;
  int port_ = -1;
  const int maxRequests_;
  std::atomic<bool> stopping_{false};
  std::atomic<int64_t> clock_{0};
  mutable std::mutex mutex_;
  std::map<std::string, Reply> standing_;
  std::map<std::string, std::deque<Reply>> scripted_;
  std::vector<Hit> hits_;
};

// Steps frames until `task` completes. While a worker job (a request on the wire, a file read) is
// running no frame is stepped, so the game clock moves the same way on every run and waits measured
// in game time come out exact. Requests end by their own timeouts.
template <class T>
bool RunUntilDone(Engine::App& app, const Engine::Task<T>& task, int maxFrames = 20000) {
  for (int i = 0; i < maxFrames && !task.IsCompleted(); ++i) {
    app.GetWorkers().WaitIdle();
    app.StepFrame();
  }
  return task.IsCompleted();
}

}  // namespace VeltraneTest
