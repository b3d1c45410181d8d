#pragma once
// HTTP GET into memory or into a file. The transfer runs on a worker thread through the installed
// transport (libcurl unless a test installs another); the returned task completes on the main
// thread, after every progress report of the request has run there.
//
// A failed request never leaves a file behind and never hands out a partial body. Bodies larger
// than the request's maxBytes are cut off and fail with TooLarge.
#include <atomic>
#include <memory>

#include "engine/net/HttpTransport.h"
#include "engine/net/HttpTypes.h"
#include "engine/task/Task.h"

namespace Engine {

class Http {
 public:
  // Starts the request at once. Without a running app (no worker pool), the request runs to its
  // end inside this call.
  static Task<HttpResponse> Get(HttpRequest request);

  // The transport every later request uses; null restores libcurl.
  static void SetTransport(std::shared_ptr<IHttpTransport> transport);
  static std::shared_ptr<IHttpTransport> Transport();

  // Requests whose transfer has not finished yet. Once it reads 0, every completion has been
  // queued for the main thread (tests step frames only when the network is quiet).
  static int ActiveRequests();

  // The overall limit of `request` in milliseconds (see HttpRequest::deadlineFloorMs) once the
  // server has announced `announcedBytes` (-1: not said); -1 when the request has none.
  static int64_t DeadlineMs(const HttpRequest& request, int64_t announcedBytes);

  // Runs one request to its end on the calling thread, reporting progress through `report`
  // (called on this thread). What Get does on its worker.
  static HttpResponse Perform(IHttpTransport& transport, const HttpRequest& request,
                              const std::function<void(int64_t, int64_t)>& report);
};

}  // namespace Engine
