#include "engine/net/CurlTransport.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <mutex>

namespace Engine {
namespace {

struct Transfer {
  CURL* handle;
  IHttpBodySink* sink;
  std::chrono::milliseconds stallLimit;
  bool begun = false;
  bool stalled = false;
  curl_off_t lastBytes = -1;
  std::chrono::steady_clock::time_point lastChange = std::chrono::steady_clock::now();
};

// curl's own low-speed check averages over several seconds, so a transfer that sent a few bytes
// and then stopped would run on for that long. This ends it once no byte came for the limit.
int OnProgress(void* user, curl_off_t, curl_off_t received, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transfer*>(user);
  const auto now = std::chrono::steady_clock::now();
  if (received != t->lastBytes) {
    t->lastBytes = received;
    t->lastChange = now;
    return 0;
  }
  if (now - t->lastChange > t->stallLimit) {
    t->stalled = true;
    return 1;  // aborts the transfer
  }
  return 0;
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  if (!t->begun) {
    t->begun = true;
    curl_off_t length = -1;
    if (curl_easy_getinfo(t->handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK) length = -1;
    t->sink->Begin(length < 0 ? -1 : static_cast<int64_t>(length));
  }
  const size_t n = size * count;
  if (!t->sink->Write({reinterpret_cast<const uint8_t*>(data), n})) return 0;  // stops the transfer
  return n;
}

HttpResult Classify(CURLcode code) {
  switch (code) {
    case CURLE_OK:
      return HttpResult::Ok;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
      return HttpResult::BadRequest;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
      return HttpResult::ConnectFailed;
    case CURLE_OPERATION_TIMEDOUT:
      return HttpResult::TimedOut;
    case CURLE_HTTP_RETURNED_ERROR:
      return HttpResult::HttpError;
    case CURLE_PARTIAL_FILE:
      return HttpResult::Truncated;
    case CURLE_FILESIZE_EXCEEDED:
      return HttpResult::TooLarge;
    default:
      return HttpResult::NetworkError;
  }
}

}  // namespace

CurlTransport::CurlTransport() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

TransportOutcome CurlTransport::Perform(const HttpRequest& request, IHttpBodySink& sink) {
  TransportOutcome out;
  CURL* h = curl_easy_init();
  if (!h) {
    out.error = "cannot start a transfer";
    return out;
  }
  const int stallMs = std::max(1, request.stallTimeoutMs);
  Transfer transfer{h, &sink, std::chrono::milliseconds(stallMs)};
  char errorText[CURL_ERROR_SIZE] = {0};
  curl_easy_setopt(h, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::max(1, request.connectTimeoutMs)));
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, static_cast<long>((stallMs + 999) / 1000));
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &OnProgress);
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, &transfer);
  curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(std::max<int64_t>(0, request.maxBytes)));
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &OnBody);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorText);
  curl_easy_setopt(h, CURLOPT_USERAGENT, "Veltrane");

  CURLcode code = curl_easy_perform(h);
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &out.status);
  curl_easy_cleanup(h);

  out.result = transfer.stalled ? HttpResult::TimedOut : Classify(code);
  if (out.result == HttpResult::Ok && (out.status < 200 || out.status > 299)) out.result = HttpResult::HttpError;
  if (out.result != HttpResult::Ok) {
    out.error = errorText[0] ? errorText : curl_easy_strerror(code);
    if (out.result == HttpResult::HttpError && out.status != 0) out.error = "HTTP status " + std::to_string(out.status);
  }
  return out;
}

}  // namespace Engine
