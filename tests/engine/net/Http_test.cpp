/*
 * Drives Http::Get against a loopback server and against a scripted transport, checking result,
 * status, body, CRC, progress and the files left behind. In the fixture, To builds a request with
 * short timeouts and Fetch steps the app's frames until the task completes. The transport is
 * global, so a test that installs one has to clear it again. The deadline arithmetic and the call
 * without an App are tested outside the fixture.
 */
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "engine/app/App.h"
#include "engine/core/Paths.h"
#include "engine/net/Http.h"
#include "engine/net/LocalHttpServer.h"
#include "engine/task/Scheduler.h"

using namespace Engine;
using VeltraneTest::LocalHttpServer;
using VeltraneTest::Reply;
using VeltraneTest::RunUntilDone;
namespace fs = std::filesystem;

namespace {

std::string Pattern(size_t n) {
  std::string s(n, '\0');
  // 131 is odd, so the bytes (7, 138, 13, ...) pass through all 256 values before they repeat. A
  // piece that is lost or out of place therefore shows up in a comparison, unless it is shifted by
  // a multiple of 256.
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 131 + 7) & 0xFF);
  return s;
}

uint32_t Crc(const std::string& s) {
  // Runs over the whole string in one call, as the reference for a CRC gathered piece by piece.
  return static_cast<uint32_t>(crc32(0L, reinterpret_cast<const Bytef*>(s.data()), static_cast<uInt>(s.size())));
}

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class HttpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp skips the test body, so no test runs against a port that was never
    // bound.
    ASSERT_TRUE(server.Ok());
    dir = fs::temp_directory_path() / ("veltrane-http-" + std::to_string(::getpid()));
    // The folder is removed but not created: a request that writes to a file has to make it.
    fs::remove_all(dir);
  }
  void TearDown() override {
    // Runs after a failed assertion too, so a scripted transport never reaches the next test.
    Http::SetTransport(nullptr);
    fs::remove_all(dir);
  }
  // Takes the request by value, so a test can change its own copy and send it again. If the frames
  // run out, the expectation fails and an empty response comes back instead of the result of an
  // unfinished task. EXPECT is used because ASSERT cannot return from a function that has a value
  // to return.
  HttpResponse Fetch(HttpRequest request) {
    Task<HttpResponse> task = Http::Get(std::move(request));
    EXPECT_TRUE(RunUntilDone(app, task));
    return task.IsCompleted() ? task.Result() : HttpResponse{};
  }
  HttpRequest To(const std::string& path) {
    HttpRequest r;
    r.url = server.BaseUrl() + path;
    r.stallTimeoutMs = 300;
    r.connectTimeoutMs = 2000;
    return r;
  }

  App app;
  LocalHttpServer server;
  fs::path dir;
};

// Resumes after the request and notes on which thread.
Task<bool> ResumesOnMainThread(HttpRequest request) {
  HttpResponse response = co_await Http::Get(std::move(request));
  co_return response.Succeeded() && Scheduler::OnMainThread();
}

TEST_F(HttpTest, GetIntoMemoryCompletesOnTheMainThreadWithProgress) {
  const std::string body = Pattern(300 * 1024);
  server.Serve("/big.bin", body);
  std::vector<std::pair<int64_t, int64_t>> reports;
  bool onMain = true;
  HttpRequest request = To("/big.bin");
  // The lambda writes to locals by reference, so they have to outlive the request; Fetch steps
  // frames until it is done.
  request.progress = [&](int64_t done, int64_t total) {
    onMain = onMain && Scheduler::OnMainThread();
    reports.emplace_back(done, total);
  };
  HttpResponse r = Fetch(request);
  ASSERT_TRUE(r.Succeeded()) << r.error;
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(std::string(r.body.begin(), r.body.end()), body);
  EXPECT_EQ(r.bytes, static_cast<int64_t>(body.size()));
  EXPECT_EQ(r.crc32, Crc(body));
  ASSERT_GE(reports.size(), 2u) << "reports while the body arrives, and one at the end";
  EXPECT_TRUE(onMain);
  for (size_t i = 1; i < reports.size(); ++i) EXPECT_GE(reports[i].first, reports[i - 1].first);
  // The last report has both numbers at 307200, the full 300 * 1024 bytes.
  EXPECT_EQ(reports.back(), (std::pair<int64_t, int64_t>(body.size(), body.size())));

  Task<bool> resumed = ResumesOnMainThread(To("/big.bin"));
  ASSERT_TRUE(RunUntilDone(app, resumed));
  EXPECT_TRUE(resumed.Result());
}

TEST_F(HttpTest, GetIntoAFileMakesItsFolderAndLeavesNothingOnFailure) {
  const std::string body = Pattern(5000);
  server.Serve("/a.bin", body);
  HttpRequest request = To("/a.bin");
  request.file = dir / "deep" / "a.bin";
  HttpResponse r = Fetch(request);
  ASSERT_TRUE(r.Succeeded()) << r.error;
  // With a file set, the body goes to disk and not into memory, but the CRC is still worked out.
  EXPECT_TRUE(r.body.empty());
  EXPECT_EQ(ReadAll(request.file), body);
  EXPECT_EQ(r.crc32, Crc(body));

  request.url = server.BaseUrl() + "/missing.bin";
  request.file = dir / "missing.bin";
  r = Fetch(request);
  EXPECT_EQ(r.result, HttpResult::HttpError);
  EXPECT_EQ(r.status, 404);
  EXPECT_FALSE(fs::exists(request.file));

  request.url = server.BaseUrl() + "/a.bin";
  request.file = dir / "deep";  // a folder: cannot be opened as a file
  r = Fetch(request);
  EXPECT_EQ(r.result, HttpResult::FileError);
  // Cleaning up after the failure must not delete the folder that stood where the file should go.
  EXPECT_TRUE(fs::is_directory(dir / "deep"));
}

TEST_F(HttpTest, FailuresAgainstARealServer) {
  const std::string body = Pattern(2000);
  server.Serve("/500", Reply{500, "oops"});
  server.Serve("/truncated", Reply{200, body, Reply::Kind::Truncated});
  server.Serve("/stall", Reply{200, body, Reply::Kind::Stall});
  server.Serve("/big", body);
  server.Serve("/drip", Reply{200, body, Reply::Kind::Drip});  // a byte every 20 ms: 40 s in all
  struct Case {
    const char* name;
    std::string path;
    int64_t maxBytes;
    HttpResult result;
    long status;
    const char* error;
  };
  // 1999 is one byte less than the 2000-byte body; 1 << 20 keeps the size cap out of the other
  // rows.
  const Case cases[] = {
      {"404", "/nothing", 1 << 20, HttpResult::HttpError, 404, ""},
      {"500", "/500", 1 << 20, HttpResult::HttpError, 500, ""},
      {"truncated body", "/truncated", 1 << 20, HttpResult::Truncated, 200, ""},
      {"larger than allowed", "/big", 1999, HttpResult::TooLarge, 200, ""},
      {"stalled transfer", "/stall", 1 << 20, HttpResult::TimedOut, 200, ""},
      {"dripping transfer", "/drip", 1 << 20, HttpResult::TimedOut, 200, "deadline of 500 ms"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every failure runs twice, since memory and file leave different things behind: a partial
    // body or a partial out.bin.
    for (bool toFile : {false, true}) {
      HttpRequest request = To(c.path);
      request.maxBytes = c.maxBytes;
      request.deadlineFloorMs = 500;  // the drip never stalls: only the overall limit ends it
      // A size of 0 keeps the limit at the 500 ms floor, which the expected message names; -1
      // would bring in the announced size.
      request.expectedBytes = 0;
      if (toFile) request.file = dir / "out.bin";
      const auto start = std::chrono::steady_clock::now();
      HttpResponse r = Fetch(request);
      EXPECT_EQ(r.result, c.result) << HttpResultName(r.result) << " " << r.error;
      EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
      EXPECT_EQ(r.status, c.status);
      EXPECT_TRUE(r.body.empty()) << "no partial body is handed out";
      EXPECT_FALSE(fs::exists(dir / "out.bin")) << "no partial file is left";
      // Far above the 300 ms stall and 500 ms overall limits, far below the 40 s the drip needs,
      // so a transfer that is not cut off fails here.
      EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
    }
  }
}

TEST(HttpDeadlineTest, TheOverallLimitGrowsWithTheExpectedSizeFromAFloor) {
  struct Case {
    const char* what;
    int floorMs;
    int64_t minRate;
    int64_t expected;
    int64_t announced;
    int64_t deadline;
  };
  // The limit is the floor plus size * 1000 / rate, in whole milliseconds: 2000 + 5000 * 1000 /
  // 1000 = 7000, and 10 bytes at 3 per second add 3333. The size is the expected one, else the
  // announced one, else maxBytes, and an announced 1 << 40 is cut to maxBytes, 64000. A floor of 0
  // gives -1, no limit; a rate of 0 leaves the floor alone.
  const Case cases[] = {
      {"no floor: no limit", 0, 1000, 5000, -1, -1},
      {"floor only", 2000, 0, 5000, 9000, 2000},
      {"the expected size", 2000, 1000, 5000, 9000, 7000},
      {"else the announced size", 2000, 1000, -1, 3000, 5000},
      {"at most the cap", 2000, 1000, -1, int64_t{1} << 40, 2000 + 64 * 1000},
      {"else the cap", 2000, 1000, -1, -1, 2000 + 64 * 1000},
      {"fractions of a second", 0 + 1, 3, 10, -1, 1 + 3333},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HttpRequest request;
    request.maxBytes = 64000;
    request.deadlineFloorMs = c.floorMs;
    request.minBytesPerSecond = c.minRate;
    request.expectedBytes = c.expected;
    EXPECT_EQ(Http::DeadlineMs(request, c.announced), c.deadline);
  }
}

TEST_F(HttpTest, RefusedConnectionsAndOtherSchemes) {
  // A socket bound to a port but not listening: connections to it are refused.
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  socklen_t len = sizeof addr;
  // The address was bound with port 0, so the system chose a free port; this reads it back, in
  // network byte order.
  ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len), 0);
  HttpRequest request = To("");
  request.url = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/x";
  // The socket stays open until the request has ended, so that nothing else can take the port and
  // answer.
  EXPECT_EQ(Fetch(request).result, HttpResult::ConnectFailed);
  ::close(fd);

  for (const char* url : {"file:///etc/hostname", "ftp://127.0.0.1/x", "not a url"}) {
    SCOPED_TRACE(url);
    request.url = url;
    HttpResponse r = Fetch(request);
    EXPECT_EQ(r.result, HttpResult::BadRequest) << HttpResultName(r.result);
    EXPECT_TRUE(r.body.empty());
  }
  EXPECT_EQ(server.Hits().size(), 0u);
}

// A transport that hands out a fixed body in pieces, announcing a size of its choice.
class ScriptedTransport : public IHttpTransport {
 public:
  std::string body;
  int64_t announced = -1;
  size_t piece = 1000;
  bool throwInstead = false;
  // Begin comes before the first Write, and the last piece may be shorter than the others. Ok is
  // returned whatever size was announced, which leaves it to the receiving side to notice a short
  // body.
  TransportOutcome Perform(const HttpRequest&, IHttpBodySink& sink) override {
    if (throwInstead) throw std::runtime_error("transport broke");
    sink.Begin(announced);
    for (size_t at = 0; at < body.size(); at += piece) {
      if (!sink.Write({reinterpret_cast<const uint8_t*>(body.data()) + at, std::min(piece, body.size() - at)})) {
        return {HttpResult::NetworkError, 200, "stopped by the sink"};
      }
    }
    return {HttpResult::Ok, 200, ""};
  }
};

TEST_F(HttpTest, TheSinkCapsCountsAndChecksWhatTransportsDeliver) {
  // The test keeps a share of the transport to change its fields, and does so only between
  // fetches, when no request is using them.
  auto transport = std::make_shared<ScriptedTransport>();
  Http::SetTransport(transport);
  transport->body = Pattern(10000);

  HttpRequest request = To("/any");
  // A body of exactly maxBytes is still allowed.
  request.maxBytes = 10000;
  HttpResponse r = Fetch(request);
  ASSERT_TRUE(r.Succeeded());
  EXPECT_EQ(r.crc32, Crc(transport->body)) << "the CRC runs across pieces";

  request.maxBytes = 9999;  // no announced size: the cap cuts the body off as it arrives
  r = Fetch(request);
  // Nine pieces make 9000 bytes and the tenth would pass 9999, so the sink refuses it. The
  // transport then reports NetworkError, but the sink's own finding decides the result.
  EXPECT_EQ(r.result, HttpResult::TooLarge);
  EXPECT_LE(r.bytes, 9999);
  EXPECT_TRUE(r.body.empty());

  request.maxBytes = 1 << 20;
  transport->announced = 12000;  // the transport claims success on a short body
  r = Fetch(request);
  EXPECT_EQ(r.result, HttpResult::Truncated);

  transport->throwInstead = true;
  request.file = dir / "x.bin";
  // An exception from the transport does not escape: it becomes a NetworkError carrying the
  // exception's text.
  r = Fetch(request);
  EXPECT_EQ(r.result, HttpResult::NetworkError);
  EXPECT_EQ(r.error, "transport broke");
  EXPECT_FALSE(fs::exists(request.file));
  // The count of running requests has to come back to 0 after a throw as well.
  EXPECT_EQ(Http::ActiveRequests(), 0);
}

TEST(HttpWithoutAppTest, RunsToItsEndInsideTheCall) {
  auto transport = std::make_shared<ScriptedTransport>();
  transport->body = "hello";
  Http::SetTransport(transport);
  int reports = 0;
  HttpRequest request;
  request.url = "http://127.0.0.1:1/";
  request.progress = [&](int64_t, int64_t) { ++reports; };
  Task<HttpResponse> task = Http::Get(request);
  // With no App there are no frames to step, so the task must already be complete when Get
  // returns.
  ASSERT_TRUE(task.IsCompleted());
  EXPECT_EQ(std::string(task.Result().body.begin(), task.Result().body.end()), "hello");
  EXPECT_EQ(reports, 1);
  // There is no fixture here, so no TearDown clears the transport.
  Http::SetTransport(nullptr);
}

}  // namespace
