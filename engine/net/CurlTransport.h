#pragma once
// The libcurl back end of Http: http and https only, redirects followed (at most 5), connect and
// stall timeouts from the request, bodies capped at the request's maxBytes.
#include "engine/net/HttpTransport.h"

namespace Engine {

class CurlTransport : public IHttpTransport {
 public:
  CurlTransport();
  TransportOutcome Perform(const HttpRequest& request, IHttpBodySink& sink) override;
};

}  // namespace Engine
