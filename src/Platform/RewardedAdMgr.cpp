/*
 * Tracks the current rewarded-video offer and matches the ad SDK's asynchronous reports to it.
 * ShowAutoAd opens an offer with a new serial and asks for a video; the start report ties the
 * SDK's show id to that offer, and later reward, close and failure reports are accepted by that
 * id. Reports that change state are queued on the main-thread dispatcher, so the static counters
 * and flags are used on that thread and carry no lock. FireClosed is the single exit through which
 * an offer ends.
 */
#include "Platform/RewardedAdMgr.h"

#include <sstream>
#include <thread>

#include "Base/MainThreadDispatcher.h"
#include "engine/core/Log.h"
#include "engine/core/StringUtil.h"
#include "sdk/ads/AdMediation.h"
#include "sdk/common/SdkSettings.h"

using Sdk::Ads::AdMediation;

namespace {

// The settings' name of each role's placement.
struct RoleName {
  RewardedAdMgr::AdvID role;
  const char* name;
};
// Table order fixes the order of jsonList; a role missing here is neither looked up in the
// settings nor registered for loading.
constexpr RoleName kRoles[] = {
    {RewardedAdMgr::AdvID::RelicRefresh, "RelicRefresh"},
    {RewardedAdMgr::AdvID::CoinReward, "CoinReward"},
    {RewardedAdMgr::AdvID::AdRevival, "AdRevival"},
};

std::string ThreadNumber() {
  std::ostringstream out;
  out << std::this_thread::get_id();
  return out.str();
}

}  // namespace

const std::map<RewardedAdMgr::AdvID, std::string>& RewardedAdMgr::AdvDic() {
  static const std::map<AdvID, std::string> dic = [] {
    std::map<AdvID, std::string> d;
    const std::map<std::string, std::string> placements = Sdk::SdkSettings::Load().ads.placements;
    for (const RoleName& r : kRoles) {
      auto it = placements.find(r.name);
      if (it == placements.end()) Engine::Log::Warning(std::string("激励视频广告位未配置：") + r.name);
      // An unconfigured role still gets a key, so the at() call in jsonList cannot throw.
      d[r.role] = it == placements.end() ? std::string() : it->second;
    }
    return d;
  }();
  return dic;
}

const std::vector<std::string>& RewardedAdMgr::jsonList() {
  static const std::vector<std::string> list = [] {
    std::vector<std::string> l;
    for (const RoleName& r : kRoles) l.push_back(AdvDic().at(r.role));
    return l;
  }();
  return list;
}

void RewardedAdMgr::Init(const std::string& AppId, const std::string& AppKey) {
  AdMediation::SetDebugLog(true);
  AdMediation::Init(AppId, AppKey);
}

void RewardedAdMgr::SetAutoLoadAdPlacementID() {
  if (!subscribed_) {
    subscribed_ = true;
    Sdk::Ads::AutoRewardedEvents& events = AdMediation::AutoRewarded();
    events.loaded.Subscribe(&onLoaded);
    events.loadFailed.Subscribe(&onLoadFailed);
    events.started.Subscribe(&onVideoStarted);
    events.ended.Subscribe(&onVideoEnded);
    events.playFailed.Subscribe(&onVideoFailed);
    events.clicked.Subscribe(&onClicked);
    events.rewarded.Subscribe(&onReward);
    events.closed.Subscribe(&onAdVideoClosed);
  }
  AdMediation::RegisterAutoLoad(jsonList());
}

void RewardedAdMgr::ShowAutoAd(AdvID advID) {
  CurrAdvID = advID;
  CurrReward = false;
  unsigned serial = ++showSerial_;
  // Forgetting the previous show makes late reports of its video fail the checks in
  // AnswersCurrentShow and IsCurrentVideo.
  currentShow_ = 0;
  currentShowId_ = 0;
  auto it = AdvDic().find(advID);
  if (it != AdvDic().end() && AdMediation::IsReady(it->second)) {
    currentShow_ = ++showsAsked_;
    AdMediation::Show(it->second);
    return;
  }
  // No video to show: the offer ends as a video closed without reward.
  Engine::Log::Info(Engine::StrFormat("激励视频未就绪，按未获得奖励处理：角色 {0}", static_cast<int>(advID)));
  // The serial is captured by value, so this close stays tied to its own offer even if ShowAutoAd
  // runs again before the queue does.
  MainThreadDispatcher::Enqueue([advID, serial] { FireClosed(advID, false, serial); });
}

void RewardedAdMgr::FireClosed(AdvID role, bool rewarded, unsigned offer) {
  if (offer == endedSerial_) return;
  // Marked as ended before firing, so a listener that leads back here for the same offer finds it
  // closed.
  endedSerial_ = offer;
  Base::Events::OnAdVideoClosed::Fire(role, rewarded);
  // A listener may call ShowAutoAd while the event fires. If offer 4 is closing and the listener
  // opens offer 5, showSerial_ is 5 and clearing would wipe the new offer's role.
  if (showSerial_ != offer) return;
  CurrReward = false;
  CurrAdvID = AdvID::None;
}

bool RewardedAdMgr::AnswersCurrentShow() {
  // Counts an answer even when it belongs to an earlier show, or the numbering would slip. With
  // shows 1 and 2 asked and currentShow_ at 2, the first answer gives 1 and is rejected, the
  // second gives 2 and matches.
  unsigned answered = ++showsAnswered_;
  return currentShow_ != 0 && answered == currentShow_;
}

// The zero test keeps a report with id 0 from matching an offer whose video has not started.
bool RewardedAdMgr::IsCurrentVideo(int64_t showId) { return currentShowId_ != 0 && showId == currentShowId_; }

void RewardedAdMgr::onReward(const Sdk::Ads::AdInfo& info) {
  // Text and id are copied out first, so the queued work does not depend on the SDK's info object.
  MainThreadDispatcher::Enqueue([json = info.ToJson(), showId = info.showId] {
    Engine::Log::Info("激励视频发放奖励：" + json);
    if (IsCurrentVideo(showId)) CurrReward = true;
  });
}

void RewardedAdMgr::onAdVideoClosed(const Sdk::Ads::AdInfo& info) {
  MainThreadDispatcher::Enqueue([json = info.ToJson(), showId = info.showId] {
    Engine::Log::Info("激励视频关闭：" + json);
    Engine::Log::Info("激励视频关闭回调所在线程：" + ThreadNumber());
    if (!IsCurrentVideo(showId)) return;  // an earlier offer's video
    FireClosed(CurrAdvID, CurrReward, showSerial_);
  });
}

void RewardedAdMgr::onLoaded(const std::string& placementId) { Engine::Log::Info("激励视频加载成功：" + placementId); }

void RewardedAdMgr::onLoadFailed(const std::string& placementId, const Sdk::Ads::AdError& error) {
  Engine::Log::Info(
      Engine::StrFormat("激励视频加载失败：{0}，错误码 {1}，{2}", placementId, error.code, error.message));
}

void RewardedAdMgr::onVideoStarted(const Sdk::Ads::AdInfo& info) {
  Engine::Log::Info("激励视频开始播放：" + info.ToJson());
  MainThreadDispatcher::Enqueue([showId = info.showId] {
    if (AnswersCurrentShow()) currentShowId_ = showId;
  });
}

void RewardedAdMgr::onVideoEnded(const Sdk::Ads::AdInfo& info) {
  Engine::Log::Info("激励视频播放完毕：" + info.ToJson());
}

void RewardedAdMgr::onVideoFailed(const Sdk::Ads::AdInfo& info, const Sdk::Ads::AdError& error) {
  Engine::Log::Info(
      Engine::StrFormat("激励视频播放失败：{0}，错误码 {1}，{2}", info.ToJson(), error.code, error.message));
  // No close follows a video that did not play: the offer ends here, as one without a video.
  MainThreadDispatcher::Enqueue([showId = info.showId] {
    // A failure before the start answers the next show; a later one names its video.
    bool current = showId == 0 ? AnswersCurrentShow() : IsCurrentVideo(showId);
    if (!current) return;                     // an earlier offer's video
    if (showSerial_ == endedSerial_) return;  // no offer open, or it has ended already
    Engine::Log::Info(Engine::StrFormat("激励视频播放失败，按未获得奖励处理：角色 {0}", static_cast<int>(CurrAdvID)));
    // Sets endedSerial_, so a close that still arrives for this video may pass the id check but
    // fires nothing.
    FireClosed(CurrAdvID, false, showSerial_);
  });
}

void RewardedAdMgr::onClicked(const Sdk::Ads::AdInfo& info) { Engine::Log::Info("激励视频被点击：" + info.ToJson()); }
