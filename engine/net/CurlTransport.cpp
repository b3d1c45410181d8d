/*
 * Performs one blocking HTTP transfer per call through a libcurl loaded at run time. Library
 * supplies the function pointers, and Perform sets up a handle whose callbacks share a Transfer on
 * its stack. OnBody passes data to the sink while OnProgress watches for stalls. Afterwards the
 * curl code, the stall flag and the HTTP status together decide the result.
 */
#include "engine/net/CurlTransport.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <string>

namespace Engine {
namespace {

// libcurl is opened when the first transport is made, not at start-up: the game makes no request
// at launch, and libcurl with the libraries it needs (TLS, Kerberos, LDAP, SSH, ...) takes the
// dynamic loader several milliseconds, longer than the rest of a launch's set-up.
struct Curl {
  decltype(&curl_global_init) global_init = nullptr;
  decltype(&curl_easy_init) easy_init = nullptr;
  decltype(&curl_easy_setopt) easy_setopt = nullptr;
  decltype(&curl_easy_perform) easy_perform = nullptr;
  decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
  decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
  decltype(&curl_easy_strerror) easy_strerror = nullptr;
  std::string error;  // why it is not there; empty when it is
};

template <class F>
bool Find(void* library, const char* name, F& out) {
  out = reinterpret_cast<F>(dlsym(library, name));
  return out != nullptr;
}

const Curl& Library() {
  // The static initializer runs once even with several threads, which also keeps global_init to a
  // single call. A failure is remembered and not retried. The library is never closed, so the
  // pointers stay valid.
  static const Curl curl = [] {
    Curl c;
    void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!library) {
      const char* why = dlerror();
      c.error = std::string("libcurl cannot be opened: ") + (why ? why : "unknown error");
      return c;
    }
    if (!Find(library, "curl_global_init", c.global_init) || !Find(library, "curl_easy_init", c.easy_init) ||
        !Find(library, "curl_easy_setopt", c.easy_setopt) || !Find(library, "curl_easy_perform", c.easy_perform) ||
        !Find(library, "curl_easy_getinfo", c.easy_getinfo) || !Find(library, "curl_easy_cleanup", c.easy_cleanup) ||
        !Find(library, "curl_easy_strerror", c.easy_strerror)) {
      // Drops the pointers already found, so a null easy_init alone tells Perform that the library
      // is unusable.
      c = Curl{};
      c.error = "libcurl lacks a function this program uses";
      return c;
    }
    c.global_init(CURL_GLOBAL_DEFAULT);
    return c;
  }();
  return curl;
}

struct Transfer {
  CURL* handle;
  IHttpBodySink* sink;
  std::chrono::milliseconds stallLimit;
  bool begun = false;
  bool stalled = false;
  // Starts at -1 so that the first progress call counts as a change even with 0 bytes received,
  // and the stall clock runs from there.
  curl_off_t lastBytes = -1;
  std::chrono::steady_clock::time_point lastChange = std::chrono::steady_clock::now();
};

// curl's own low-speed check averages over several seconds, so a transfer that sent a few bytes
// and then stopped would run on for that long. This ends it once no byte came for the limit.
int OnProgress(void* user, curl_off_t, curl_off_t received, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transfer*>(user);
  const auto now = std::chrono::steady_clock::now();
  // Only received bytes count as progress, so waiting for the first byte of a response uses up the
  // limit too.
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
  // Begin waits for the first body data because the headers have been read by then. The sink gets
  // -1 when the length is unknown, as with a chunked response.
  if (!t->begun) {
    t->begun = true;
    curl_off_t length = -1;
    if (Library().easy_getinfo(t->handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK) length = -1;
    t->sink->Begin(length < 0 ? -1 : static_cast<int64_t>(length));
  }
  const size_t n = size * count;
  // Returning fewer bytes than were offered makes curl fail with a write error, which Classify
  // reports as NetworkError.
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

// Loads the library now, so the first request does not pay for it. A failure is not reported here
// but by Perform.
CurlTransport::CurlTransport() { (void)Library(); }

TransportOutcome CurlTransport::Perform(const HttpRequest& request, IHttpBodySink& sink) {
  TransportOutcome out;
  const Curl& curl = Library();
  if (!curl.easy_init) {
    out.error = curl.error;
    return out;
  }
  CURL* h = curl.easy_init();
  if (!h) {
    out.error = "cannot start a transfer";
    return out;
  }
  // At least 1 ms, because a low-speed time of 0 would switch curl's own check off.
  const int stallMs = std::max(1, request.stallTimeoutMs);
  // curl keeps pointers to this and to errorText, so both must outlive easy_perform.
  Transfer transfer{h, &sink, std::chrono::milliseconds(stallMs)};
  char errorText[CURL_ERROR_SIZE] = {0};
  curl.easy_setopt(h, CURLOPT_URL, request.url.c_str());
  curl.easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl.easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl.easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  curl.easy_setopt(h, CURLOPT_MAXREDIRS, 5L);
  // Keeps curl from using signals for timeouts, which matters in a program with threads.
  curl.easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  // A status of 400 or more fails the transfer, so the error page is not delivered to the sink as
  // a body.
  curl.easy_setopt(h, CURLOPT_FAILONERROR, 1L);
  // A 0 here would select curl's long default timeout instead of a short one.
  curl.easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::max(1, request.connectTimeoutMs)));
  curl.easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
  // The option takes whole seconds, so the limit is rounded up: 1500 ms becomes 2 s. OnProgress
  // applies the exact limit.
  curl.easy_setopt(h, CURLOPT_LOW_SPEED_TIME, static_cast<long>((stallMs + 999) / 1000));
  // Progress callbacks are off by default; without this line OnProgress would not be called.
  curl.easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  curl.easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &OnProgress);
  curl.easy_setopt(h, CURLOPT_XFERINFODATA, &transfer);
  // curl reads 0 as no limit, so a zero or negative maxBytes leaves the size uncapped.
  curl.easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(std::max<int64_t>(0, request.maxBytes)));
  curl.easy_setopt(h, CURLOPT_WRITEFUNCTION, &OnBody);
  curl.easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
  curl.easy_setopt(h, CURLOPT_ERRORBUFFER, errorText);
  curl.easy_setopt(h, CURLOPT_USERAGENT, "Veltrane");

  CURLcode code = curl.easy_perform(h);
  // The status belongs to the handle and must be read before the cleanup frees it.
  curl.easy_getinfo(h, CURLINFO_RESPONSE_CODE, &out.status);
  curl.easy_cleanup(h);

  // The stall flag goes first, because curl reports the abort as a callback error that Classify
  // would turn into NetworkError.
  out.result = transfer.stalled ? HttpResult::TimedOut : Classify(code);
  // curl accepts statuses below 400, so a 304, for example, arrives as CURLE_OK and is turned into
  // an error here.
  if (out.result == HttpResult::Ok && (out.status < 200 || out.status > 299)) out.result = HttpResult::HttpError;
  if (out.result != HttpResult::Ok) {
    // The buffer holds the more specific message but may be empty; the general text for the code
    // then stands in.
    out.error = errorText[0] ? errorText : curl.easy_strerror(code);
    if (out.result == HttpResult::HttpError && out.status != 0) out.error = "HTTP status " + std::to_string(out.status);
  }
  return out;
}

}  // namespace Engine
