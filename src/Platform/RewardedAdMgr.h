#pragma once
// The game's side of the rewarded-video ad mediation SDK: three placements by role, and every
// outcome delivered to the game as one E_OnAdVideoClosed(role, rewarded) on the main thread.
//
// The SDK calls its handlers on its own threads; onReward and onAdVideoClosed only queue their work
// on the main-thread dispatcher, in arrival order, so a reward reported before a close is counted
// in that close's event. The event carries the role of the last ShowAutoAd, whatever placement the
// SDK reports. When no video is ready, or the SDK reports that the video failed to play, the offer
// still ends: E_OnAdVideoClosed(role, false) follows through the dispatcher, so that no caller
// waits for ever. Each offer ends once: a close reported after the offer has ended (for instance
// after a play failure) fires nothing. Reports belong to the offer whose video they concern: each
// Show of the SDK answers with exactly one start or one failure before it starts, in the order of
// the Shows, and a start gives the show its id; a report of an earlier offer's video (a late
// failure, reward or close) leaves the current offer alone.
//
// The placement identifiers come from the SDK settings (ads.placements.RelicRefresh, CoinReward,
// AdRevival). Main thread, except the SDK handlers.
#include <map>
#include <string>
#include <vector>

#include "Base/Events.h"
#include "sdk/ads/AdTypes.h"

class RewardedAdMgr {
 public:
  // The role of a rewarded video.
  enum class AdvID { None = 0, RelicRefresh = 1, CoinReward = 2, AdRevival = 3 };

  RewardedAdMgr() = delete;

  // The role of the video last requested, and whether its reward callback has been handled.
  static inline AdvID CurrAdvID = AdvID::None;
  static inline bool CurrReward = false;

  // Role -> placement identifier, read from the settings once, on first use.
  static const std::map<AdvID, std::string>& AdvDic();
  // The three placement identifiers in role order RelicRefresh, CoinReward, AdRevival.
  static const std::vector<std::string>& jsonList();

  // Switches the SDK's debug log on, then initialises it with the application identifier and key.
  static void Init(const std::string& AppId, const std::string& AppKey);
  // Subscribes the eight handlers (once) and registers the three placements for automatic loading.
  static void SetAutoLoadAdPlacementID();
  // Starts the video of `advID`; the outcome comes later as E_OnAdVideoClosed.
  static void ShowAutoAd(AdvID advID);

  // ---- handlers the SDK calls on its own threads ----
  static void onReward(const Sdk::Ads::AdInfo& info);
  static void onAdVideoClosed(const Sdk::Ads::AdInfo& info);
  static void onLoaded(const std::string& placementId);
  static void onLoadFailed(const std::string& placementId, const Sdk::Ads::AdError& error);
  static void onVideoStarted(const Sdk::Ads::AdInfo& info);
  static void onVideoEnded(const Sdk::Ads::AdInfo& info);
  static void onVideoFailed(const Sdk::Ads::AdInfo& info, const Sdk::Ads::AdError& error);
  static void onClicked(const Sdk::Ads::AdInfo& info);

 private:
  // Main thread: ends the offer numbered `offer` unless it has ended already: fires
  // E_OnAdVideoClosed(role, rewarded), then clears CurrAdvID and CurrReward unless a ShowAutoAd
  // after that one has begun a newer offer.
  static void FireClosed(AdvID role, bool rewarded, unsigned offer);

  static inline bool subscribed_ = false;
  // Counts ShowAutoAd calls: a close clears the fields only when no newer offer began meanwhile.
  static inline unsigned showSerial_ = 0;
  // The number of the last offer that has ended (0: none yet; offers count from 1).
  static inline unsigned endedSerial_ = 0;
  // Shows asked of the SDK, and their first answers (a start, or a failure before the start) seen
  // so far; the current offer's show is number currentShow_ (0: the offer asked for none).
  static inline unsigned showsAsked_ = 0;
  static inline unsigned showsAnswered_ = 0;
  static inline unsigned currentShow_ = 0;
  // The SDK's id of the current offer's video once it has started (0: not started).
  static inline int64_t currentShowId_ = 0;
  // Main thread: whether a report about the started video `showId` concerns the current offer.
  static bool IsCurrentVideo(int64_t showId);
  // Main thread: counts one answer of the SDK to a show (a start, or a failure before the start)
  // and tells whether it answers the current offer's show.
  static bool AnswersCurrentShow();
};

namespace Base::Events {
// E_OnAdVideoClosed: the role of the last requested video and whether its reward was granted.
using OnAdVideoClosed = TypedEvent<EventType::E_OnAdVideoClosed, RewardedAdMgr::AdvID, bool>;
}  // namespace Base::Events
