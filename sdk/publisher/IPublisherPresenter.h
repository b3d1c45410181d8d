#pragma once
// What the publishing-platform stand-in shows of its own: the first sign-in's confirmation and the
// leaderboard panel. The stand-in calls it on the main thread; a presenter only draws and reports
// the player's presses (also on the main thread). Tests script one.
#include <functional>
#include <string>
#include <vector>

#include "sdk/publisher/PublisherTypes.h"

namespace Sdk::Publisher {

class IPublisherPresenter {
 public:
  virtual ~IPublisherPresenter() = default;

  // Asks the player to allow the sign-in with these scopes; `done(true)` confirms, `done(false)`
  // cancels. Called once per answer.
  virtual void ShowSignInConfirm(const std::vector<std::string>& scopes, std::function<void(bool)> done) = 0;
  // Lists `entries` (best first); `onClosed` when the player closes the panel.
  virtual void ShowLeaderboard(const std::vector<ScoreEntry>& entries, std::function<void()> onClosed) = 0;
};

}  // namespace Sdk::Publisher
