/*
 * Turns a video's record into JSON text and logs failures of event handlers.
 */
#include "sdk/ads/AdTypes.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace Sdk::Ads {

std::string AdInfo::ToJson() const {
  nlohmann::ordered_json j;
  j["placementId"] = placementId;
  j["showId"] = showId;
  j["network"] = network;
  // Invalid UTF-8 in a string is written as the replacement character; the default error handler
  // would throw.
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

namespace detail {
void ReportAdHandlerFailure(const char* what) {
  Engine::Log::Error(std::string("ads: an event handler failed: ") + what);
}
}  // namespace detail

}  // namespace Sdk::Ads
