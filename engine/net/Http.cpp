/*
 * Fetches a URL into memory or a file and turns the way it ends into one HttpResponse. Get hands
 * the request to a pool thread, where Perform lets the installed transport push the body into a
 * BodySink; the sink enforces the size cap and the deadline, and its failure, if any, decides the
 * result. Progress reports and the finished response go back as posts to the main scheduler.
 * Requests share the transport pointer, guarded by a mutex, and the atomic count of running
 * transfers.
 */
#include "engine/net/Http.h"

#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "engine/core/Guard.h"
#include "engine/net/CurlTransport.h"
#include "engine/task/Scheduler.h"

namespace Engine {
namespace {

std::mutex transportMutex;
std::shared_ptr<IHttpTransport> installedTransport;
std::atomic<int> activeRequests{0};

// Progress is reported at most once per this many bytes, and once at the end.
constexpr int64_t ProgressStep = 64 * 1024;

using Report = std::function<void(int64_t, int64_t)>;

// Collects the body into memory or a file, caps its size and keeps its CRC-32.
class BodySink : public IHttpBodySink {
 public:
  BodySink(const HttpRequest& request, const Report& report) : request_(request), report_(report) {}
  ~BodySink() override {
    if (file_) std::fclose(file_);
  }

  // A failure to make the folders is not checked here, because fopen then fails and reports it.
  // When the open fails file_ stays null, so Close leaves whatever is at that path alone.
  bool Open() {
    if (request_.file.empty()) return true;
    std::error_code ec;
    if (request_.file.has_parent_path()) std::filesystem::create_directories(request_.file.parent_path(), ec);
    file_ = std::fopen(request_.file.c_str(), "wb");
    if (!file_) Fail(HttpResult::FileError, "cannot open " + request_.file.string() + ": " + std::strerror(errno));
    return file_ != nullptr;
  }

  void Begin(int64_t announcedBytes) override { announced_ = announcedBytes; }

  bool Write(std::span<const uint8_t> bytes) override {
    if (failure_ != HttpResult::Ok) return false;
    // A transfer that stops altogether is the transport's stall timeout; one that trickles ends here.
    const int64_t deadlineMs = Http::DeadlineMs(request_, announced_);
    if (deadlineMs >= 0 && std::chrono::steady_clock::now() - start_ > std::chrono::milliseconds(deadlineMs)) {
      Fail(HttpResult::TimedOut, "the deadline of " + std::to_string(deadlineMs) + " ms passed after " +
                                     std::to_string(received_) + " bytes");
      return false;
    }
    const int64_t n = static_cast<int64_t>(bytes.size());
    // The piece is compared with the room left, so no sum can overflow. With maxBytes 100 and 90
    // received, a piece of 10 fits and one of 11 is refused whole, so received_ never passes the
    // cap.
    if (n > std::max<int64_t>(0, request_.maxBytes) - received_) {
      Fail(HttpResult::TooLarge, "body larger than " + std::to_string(request_.maxBytes) + " bytes");
      return false;
    }
    if (file_) {
      if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
        Fail(HttpResult::FileError, "cannot write " + request_.file.string() + ": " + std::strerror(errno));
        return false;
      }
    } else {
      body_.insert(body_.end(), bytes.begin(), bytes.end());
    }
    // crc32 takes a 32-bit length, so larger pieces go in chunks of at most 1 GiB. An empty piece
    // skips the loop, which matters because crc32 restarts its value when given a null pointer.
    for (size_t done = 0; done < bytes.size();) {
      uInt chunk = static_cast<uInt>(std::min<size_t>(bytes.size() - done, 1u << 30));
      crc_ = crc32(crc_, bytes.data() + done, chunk);
      done += chunk;
    }
    received_ += n;
    if (report_ && received_ - reported_ >= ProgressStep) {
      reported_ = received_;
      report_(received_, announced_);
    }
    return true;
  }

  // Closes the file: kept (flushed to disk) when the request succeeded, removed otherwise. False
  // when a kept file could not be completed.
  bool Close(bool keep) {
    if (!file_) return true;
    bool ok = true;
    if (keep) {
      // fflush must come first: fsync sees just what stdio has already passed to the system.
      ok = std::fflush(file_) == 0 && ::fsync(::fileno(file_)) == 0;
      if (!ok) Fail(HttpResult::FileError, "cannot write " + request_.file.string() + ": " + std::strerror(errno));
    }
    if (std::fclose(file_) != 0 && keep && ok) {
      ok = false;
      Fail(HttpResult::FileError, "cannot write " + request_.file.string());
    }
    file_ = nullptr;
    if (!keep || !ok) {
      std::error_code ec;
      std::filesystem::remove(request_.file, ec);
    }
    return ok;
  }

  // The first failure wins, so a later symptom cannot replace the cause in the response.
  void Fail(HttpResult result, std::string text) {
    if (failure_ != HttpResult::Ok) return;
    failure_ = result;
    error_ = std::move(text);
  }

  HttpResult failure_ = HttpResult::Ok;
  std::string error_;
  int64_t announced_ = -1;
  int64_t received_ = 0;
  uLong crc_ = crc32(0L, Z_NULL, 0);
  std::vector<uint8_t> body_;

 private:
  const HttpRequest& request_;
  const Report& report_;
  const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  FILE* file_ = nullptr;
  int64_t reported_ = 0;
};

}  // namespace

std::string_view HttpResultName(HttpResult result) {
  switch (result) {
    case HttpResult::Ok:
      return "Ok";
    case HttpResult::BadRequest:
      return "BadRequest";
    case HttpResult::ConnectFailed:
      return "ConnectFailed";
    case HttpResult::TimedOut:
      return "TimedOut";
    case HttpResult::HttpError:
      return "HttpError";
    case HttpResult::Truncated:
      return "Truncated";
    case HttpResult::TooLarge:
      return "TooLarge";
    case HttpResult::FileError:
      return "FileError";
    case HttpResult::NetworkError:
      return "NetworkError";
  }
  return "Unknown";
}

int64_t Http::DeadlineMs(const HttpRequest& request, int64_t announcedBytes) {
  if (request.deadlineFloorMs <= 0) return -1;
  const int64_t cap = std::max<int64_t>(0, request.maxBytes);
  int64_t expected = request.expectedBytes >= 0 ? request.expectedBytes
                     : announcedBytes >= 0      ? std::min(announcedBytes, cap)
                                                : cap;
  // Whole seconds and the remainder are converted apart, which keeps the last part second without
  // multiplying the full size by 1000 before dividing. For 67108864 bytes at 1000000 per second
  // this is 67000 + 108 = 67108 ms, added to the floor.
  int64_t growth = request.minBytesPerSecond > 0
                       ? expected / request.minBytesPerSecond * 1000 +
                             expected % request.minBytesPerSecond * 1000 / request.minBytesPerSecond
                       : 0;
  return request.deadlineFloorMs + growth;
}

HttpResponse Http::Perform(IHttpTransport& transport, const HttpRequest& request, const Report& report) {
  HttpResponse response;
  BodySink sink(request, report);
  if (sink.Open()) {
    TransportOutcome outcome;
    Guard([&] { outcome = transport.Perform(request, sink); },
          [&outcome](const std::string& text) {
            outcome.result = HttpResult::NetworkError;
            outcome.error = text;
          });
    response.status = outcome.status;
    // Any difference from the announced size counts, and it is checked when neither side has
    // failed already: 900 bytes received of 1000 announced give Truncated even if the transport
    // said Ok.
    if (sink.failure_ == HttpResult::Ok && outcome.result == HttpResult::Ok && sink.announced_ >= 0 &&
        sink.received_ != sink.announced_) {
      sink.Fail(HttpResult::Truncated, "body of " + std::to_string(sink.received_) + " bytes, " +
                                           std::to_string(sink.announced_) + " announced");
    }
    // The sink's own failure has priority, so a transfer stopped by Write stays TooLarge or
    // TimedOut whatever the transport makes of the stop.
    if (sink.failure_ == HttpResult::Ok && outcome.result != HttpResult::Ok) sink.Fail(outcome.result, outcome.error);
  }
  // Close can itself set FileError, so it must run before failure_ is read into the response.
  sink.Close(sink.failure_ == HttpResult::Ok);
  response.result = sink.failure_;
  response.error = sink.error_;
  response.bytes = sink.received_;
  response.crc32 = static_cast<uint32_t>(sink.crc_);
  if (response.Succeeded()) response.body = std::move(sink.body_);
  if (report) report(sink.received_, sink.announced_);
  return response;
}

Task<HttpResponse> Http::Get(HttpRequest request) {
  std::shared_ptr<IHttpTransport> transport = Transport();
  Scheduler* main = Scheduler::Main();
  ThreadPool* pool = ThreadPool::Shared();
  TaskSource<HttpResponse> source;
  Task<HttpResponse> task = source.GetTask();
  if (!main || !pool) {
    source.TrySetResult(Perform(*transport, request, request.progress));
    return task;
  }
  // The caller's progress callback is only ever called, and finally released, on the main thread.
  auto progress = std::make_shared<Report>(std::move(request.progress));
  // A moved-from std::function is left in an unspecified state, so it is emptied before the
  // request goes to the worker.
  request.progress = nullptr;
  activeRequests.fetch_add(1);
  pool->Submit([source, transport, request = std::move(request), main, progress]() mutable {
    Report report;
    if (*progress) {
      report = [main, progress](int64_t done, int64_t total) {
        main->Post([progress, done, total] { (*progress)(done, total); });
      };
    }
    HttpResponse response = Perform(*transport, request, report);
    // Drops the reference to the callback that report holds, leaving the worker with the one that
    // moves into the post below.
    report = nullptr;
    main->Post([source, response = std::move(response), progress = std::move(progress)]() mutable {
      source.TrySetResult(std::move(response));
      progress.reset();
    });
    // Must follow the post: lowered earlier, the count could read 0 while the response was still
    // on its way.
    activeRequests.fetch_sub(1);
  });
  return task;
}

void Http::SetTransport(std::shared_ptr<IHttpTransport> transport) {
  std::lock_guard lock(transportMutex);
  installedTransport = std::move(transport);
}

std::shared_ptr<IHttpTransport> Http::Transport() {
  std::lock_guard lock(transportMutex);
  // Made on first need under the lock, so two threads cannot create one each. The caller gets its
  // own shared pointer, and a running request keeps its transport when SetTransport replaces it.
  if (!installedTransport) installedTransport = std::make_shared<CurlTransport>();
  return installedTransport;
}

int Http::ActiveRequests() { return activeRequests.load(); }

}  // namespace Engine
