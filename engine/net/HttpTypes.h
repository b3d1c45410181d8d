#pragma once
// The plain records of an HTTP GET: what to fetch, and what came back.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class HttpResult {
  Ok = 0,             // a 2xx status and the whole body
  BadRequest = 1,     // malformed address or a scheme other than http/https
  ConnectFailed = 2,  // no connection (refused, unreachable, name not found)
  TimedOut = 3,       // the connection did not open in time, or the transfer stalled
  HttpError = 4,      // the server answered with a status other than 2xx
  Truncated = 5,      // the connection ended before the announced body did
  TooLarge = 6,       // the body is larger than the request allows; it is cut off
  FileError = 7,      // the target file could not be written
  NetworkError = 8,   // any other transfer failure
};

std::string_view HttpResultName(HttpResult result);

struct HttpRequest {
  // An http:// or https:// address; redirects are followed (up to 5, http/https only).
  std::string url;
  // Empty: the body is kept in memory. Otherwise it is written straight to this file (parent
  // folders are made); a failed request removes the file.
  std::filesystem::path file;
  // A body longer than this is cut off and the request fails with TooLarge.
  int64_t maxBytes = int64_t{64} << 20;
  int connectTimeoutMs = 10000;
  // The transfer ends with TimedOut once no body byte has arrived for this long (checked about
  // once a second, so allow up to a second more).
  int stallTimeoutMs = 15000;
  // An overall limit that grows with the size, so that a server sending a byte now and then
  // cannot hold a request for hours: the request fails with TimedOut once it has run (from its
  // start, connecting included) for longer than deadlineFloorMs plus the expected size at
  // minBytesPerSecond. The expected size is expectedBytes when set (>= 0), else the size the
  // server announces (at most maxBytes), else maxBytes. deadlineFloorMs 0: no overall limit.
  int deadlineFloorMs = 0;
  int64_t minBytesPerSecond = 0;
  int64_t expectedBytes = -1;
  // Called on the main thread while the body arrives and once at the end: bytes so far, and the
  // announced size (-1 when the server does not say).
  std::function<void(int64_t done, int64_t total)> progress;
};

struct HttpResponse {
  HttpResult result = HttpResult::NetworkError;
  // The final HTTP status, 0 when none was received.
  long status = 0;
  // The body (memory requests only; empty when the request failed).
  std::vector<uint8_t> body;
  // Bytes of body received, and their CRC-32 (the checksum of zip and gzip).
  int64_t bytes = 0;
  uint32_t crc32 = 0;
  // A short description of a failure, for logs.
  std::string error;

  bool Succeeded() const { return result == HttpResult::Ok; }
};

}  // namespace Engine
