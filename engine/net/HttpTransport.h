#pragma once
// The back end behind Http: runs one GET to its end on the calling (worker) thread and hands the
// body over in pieces. CurlTransport is the real one; tests may script their own.
#include <cstdint>
#include <span>
#include <string>

#include "engine/net/HttpTypes.h"

namespace Engine {

// Where a transport delivers the body. Called on the transport's thread.
class IHttpBodySink {
 public:
  virtual ~IHttpBodySink() = default;
  // The size the server announced (-1 when unknown), before the first piece.
  virtual void Begin(int64_t announcedBytes) = 0;
  // One piece of the body; false stops the transfer (the sink knows why).
  virtual bool Write(std::span<const uint8_t> bytes) = 0;
};

struct TransportOutcome {
  HttpResult result = HttpResult::NetworkError;
  long status = 0;
  std::string error;
};

class IHttpTransport {
 public:
  virtual ~IHttpTransport() = default;
  // Blocking; must be safe to call from several threads at once.
  virtual TransportOutcome Perform(const HttpRequest& request, IHttpBodySink& sink) = 0;
};

}  // namespace Engine
