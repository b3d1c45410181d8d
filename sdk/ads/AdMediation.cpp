/*
 * Simulates a rewarded-video service around one process-wide Service. Registering a placement
 * starts LoadLoop, which makes it ready; Show opens the presenter and starts RunCountdown; closing
 * the finished video emits the closing events and starts the next load. Load loops, countdowns and
 * presenter callbacks can arrive after the state they were started for has gone, so each compares
 * a generation or a show id before it acts.
 */
#include "sdk/ads/AdMediation.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <optional>

#include "engine/core/Log.h"
#include "engine/core/StringUtil.h"
#include "engine/task/Scheduler.h"
#include "engine/task/Task.h"
#include "sdk/ads/AdCallbackThread.h"
#include "sdk/ads/AdOverlay.h"
#include "sdk/common/SdkClock.h"

namespace Sdk::Ads {

namespace {

enum class LoadState { Loading, Ready, Showing };

struct Placement {
  LoadState state = LoadState::Loading;
  uint64_t generation = 0;  // a newer load makes older ones stop
};

struct Showing {
  int64_t showId = 0;
  std::string placementId;
  bool closeEnabled = false;
};

struct Service {
  bool debug = false;
  bool initialised = false;
  AdBehaviour behaviour;
  // Lets a behaviour set before Init take precedence over the one from the settings.
  bool behaviourSet = false;
  AutoRewardedEvents events;
  std::map<std::string, Placement> placements;
  std::shared_ptr<IAdPresenter> presenter;
  // Incremented before use, so real shows start at 1; a refused show reports id 0.
  int64_t lastShowId = 0;
  std::optional<Showing> showing;
  // On the manual clock: the events emitted since the last main-thread phase, for the SDK thread.
  struct Held {
    std::function<void()> fn;
    int delayMs;
  };
  std::vector<Held> held;
  AdCallbackThread thread;  // last: stopped first, before the events it calls go away
};

Service& S() {
  static Service service;
  return service;
}

void Debug(const std::string& text) {
  if (S().debug) Engine::Log::Info("ads: " + text);
}

bool IsHex(char c, bool lowerOnly) {
  // The character functions are undefined for negative values, which a plain char may hold.
  unsigned char u = static_cast<unsigned char>(c);
  if (std::isdigit(u)) return true;
  if (c >= 'a' && c <= 'f') return true;
  return !lowerOnly && c >= 'A' && c <= 'F';
}

// With 13 hex digits the whole string has 14 characters. The first may be a letter beyond f, and
// lowerOnly applies to it as well.
bool LetterThenHex(const std::string& s, size_t hexDigits, bool lowerOnly) {
  if (s.size() != hexDigits + 1) return false;
  unsigned char first = static_cast<unsigned char>(s[0]);
  if (!std::isalpha(first) || (lowerOnly && !std::islower(first))) return false;
  return std::all_of(s.begin() + 1, s.end(), [lowerOnly](char c) { return IsHex(c, lowerOnly); });
}

// Hands the held events to the SDK thread and waits until it has delivered them.
void DeliverHeld() {
  Service& s = S();
  // Emit posts this function once per event, so after three events the first call delivers all
  // three and the other two return here.
  if (s.held.empty()) return;
  std::vector<Service::Held> jobs;
  // The list is emptied before any job is posted, so an event that a callback emits during
  // delivery goes into a new list, not the one being walked.
  jobs.swap(s.held);
  for (Service::Held& job : jobs) s.thread.Post(std::move(job.fn), job.delayMs);
  s.thread.WaitIdle();
}

// Every callback to the game goes through the SDK thread, in order. In the window the thread runs
// them as they come, beside the frame. On the manual clock a thread running beside the frame would
// hand the game an event in this frame or the next depending on how soon it got the processor, so
// the events wait for the next main-thread phase (this frame's after the input, else the next
// frame's), where the main thread waits for their delivery (a callback delay is then waited in real
// time there).
template <class Fn>
void Emit(Fn fn, int delayMs = 0) {
  Service& s = S();
  if (OnManualClock()) {
    s.held.push_back({std::move(fn), delayMs});
    Engine::Scheduler::Main()->Post(DeliverHeld);
    return;
  }
  s.thread.Post(std::move(fn), delayMs);
}

void ReportLoadFailed(const std::string& placementId, AdError error) {
  Debug(Engine::StrFormat("placement {0} failed to load: {1} {2}", placementId, error.code, error.message));
  Emit([placementId, error] { S().events.loadFailed.Invoke(placementId, error); });
}

void ReportPlayFailed(AdInfo info, AdError error) {
  Debug(Engine::StrFormat("placement {0} cannot play: {1} {2}", info.placementId, error.code, error.message));
  Emit([info, error] { S().events.playFailed.Invoke(info, error); });
}

// The identifier is taken by value because the coroutine reads it again after suspending, when a
// caller's string may be gone.
Engine::Task<void> LoadLoop(std::string placementId, uint64_t generation) {
  int delayMs = S().behaviour.loadDelayMs;
  for (;;) {
    Engine::Task<void> wait = WaitRealtime(delayMs);
    co_await wait;
    Service& s = S();
    auto it = s.placements.find(placementId);
    // If StartLoad runs again during the wait, the generation goes from 1 to 2; the first loop
    // then ends here and only the second goes on.
    if (it == s.placements.end() || it->second.generation != generation || it->second.state != LoadState::Loading) {
      co_return;
    }
    if (s.behaviour.fill) {
      // Set before the event is emitted, so a listener that asks IsReady finds the placement
      // ready.
      it->second.state = LoadState::Ready;
      Debug(Engine::StrFormat("placement {0} loaded", placementId));
      Emit([placementId] { S().events.loaded.Invoke(placementId); });
      co_return;
    }
    ReportLoadFailed(placementId, {kErrorNoFill, "no fill"});
    if (!HasFrameLoop()) co_return;  // nothing to retry on
    // A retry delay of zero or less becomes 1 ms, so the loop does not ask for an empty wait on
    // each round.
    delayMs = std::max(1, s.behaviour.retryDelayMs);
  }
}

void StartLoad(const std::string& placementId) {
  // Creates the entry on first registration. Raising the generation below retires a loop still
  // waiting from an earlier load.
  Placement& p = S().placements[placementId];
  p.state = LoadState::Loading;
  ++p.generation;
  LoadLoop(placementId, p.generation).Forget();
}

void OnClicked(int64_t showId) {
  Service& s = S();
  // Drops a click that belongs to a video no longer showing.
  if (!s.showing || s.showing->showId != showId) return;
  AdInfo info{s.showing->placementId, showId};
  Debug(Engine::StrFormat("video {0} clicked", showId));
  Emit([info] { S().events.clicked.Invoke(info); });
}

void OnClosePressed(int64_t showId) {
  Service& s = S();
  if (!s.showing || s.showing->showId != showId || !s.showing->closeEnabled) return;
  // Copied before the reset, which destroys the placement identifier held in showing.
  AdInfo info{s.showing->placementId, showId};
  s.showing.reset();
  if (s.presenter) s.presenter->Close();

  const AdBehaviour& b = s.behaviour;
  bool rewarded = b.rewarded;
  Debug(Engine::StrFormat("video {0} closed, rewarded: {1}", showId, rewarded));
  auto reward = [info] { S().events.rewarded.Invoke(info); };
  auto close = [info] { S().events.closed.Invoke(info); };
  // Each event carries the full delay and the thread runs one job at a time, so the delays add up:
  // at 200 ms, the second event follows about 200 ms after the first.
  if (b.order == CallbackOrder::RewardThenClose) {
    if (rewarded) Emit(reward, b.callbackDelayMs);
    Emit(close, b.callbackDelayMs);
  } else {
    Emit(close, b.callbackDelayMs);
    if (rewarded) Emit(reward, b.callbackDelayMs);
  }
  if (s.placements.count(info.placementId)) StartLoad(info.placementId);
}

void OnVideoEnded(int64_t showId) {
  Service& s = S();
  if (!s.showing || s.showing->showId != showId) return;
  // Enabled before the button appears, so that an immediate press is accepted by OnClosePressed.
  s.showing->closeEnabled = true;
  AdInfo info{s.showing->placementId, showId};
  Debug(Engine::StrFormat("video {0} ended", showId));
  Emit([info] { S().events.ended.Invoke(info); });
  if (s.presenter) s.presenter->ShowCloseButton();
}

Engine::Task<void> RunCountdown(int64_t showId, int countdownMs) {
  // Without a frame loop nothing is waited for, and the video ends at once.
  int remaining = HasFrameLoop() ? countdownMs : 0;
  while (remaining > 0) {
    Service& s = S();
    // Stops the countdown when its video was closed or abandoned, or another has taken its place.
    if (!s.showing || s.showing->showId != showId) co_return;
    if (s.presenter) s.presenter->SetCountdown((remaining + 999) / 1000);
    // The first step uses up the odd part, so later steps fall on whole seconds: 2500 ms shows 3,
    // 2, 1 with waits of 500, 1000 and 1000 ms.
    int step = remaining % 1000 == 0 ? 1000 : remaining % 1000;
    Engine::Task<void> wait = WaitRealtime(step);
    co_await wait;
    remaining -= step;
  }
  OnVideoEnded(showId);
}

}  // namespace

void AdMediation::SetDebugLog(bool on) { S().debug = on; }

bool AdMediation::Init(const std::string& appId, const std::string& appKey) {
  Service& s = S();
  if (s.initialised) {
    Engine::Log::Warning("ads: already initialised; the first initialisation stays");
    // Counts as success, and the new arguments are not even checked.
    return true;
  }
  if (!IsValidAppId(appId)) {
    Engine::Log::Error("ads: initialisation refused: the application identifier has the wrong form");
    return false;
  }
  if (!IsValidAppKey(appKey)) {
    Engine::Log::Error("ads: initialisation refused: the application key has the wrong form");
    return false;
  }
  if (!s.behaviourSet) s.behaviour = SdkSettings::Load().ads.behaviour;
  s.initialised = true;
  Debug("initialised");
  return true;
}

bool AdMediation::IsInitialised() { return S().initialised; }

AutoRewardedEvents& AdMediation::AutoRewarded() { return S().events; }

void AdMediation::RegisterAutoLoad(const std::vector<std::string>& placementIds) {
  Service& s = S();
  for (const std::string& id : placementIds) {
    // Failures are reported per identifier and the loop goes on. An identifier already registered
    // is passed over without an event or a new load.
    if (!s.initialised) {
      ReportLoadFailed(id, {kErrorNotInitialised, "not initialised"});
    } else if (!IsValidPlacementId(id)) {
      ReportLoadFailed(id, {kErrorInvalidPlacement, "malformed placement identifier"});
    } else if (!s.placements.count(id)) {
      Debug(Engine::StrFormat("placement {0} registered for automatic loading", id));
      StartLoad(id);
    }
  }
}

bool AdMediation::IsReady(const std::string& placementId) {
  Service& s = S();
  // Uses find, not the index operator, so that asking about an unknown placement does not create
  // it.
  auto it = s.placements.find(placementId);
  return s.initialised && it != s.placements.end() && it->second.state == LoadState::Ready;
}

void AdMediation::Show(const std::string& placementId) {
  Service& s = S();
  AdInfo info{placementId, 0};
  if (!s.initialised) return ReportPlayFailed(info, {kErrorNotInitialised, "not initialised"});
  // Tested before readiness, so a second request during a video gets this error whichever
  // placement it names.
  if (s.showing) return ReportPlayFailed(info, {kErrorAlreadyShowing, "a video is already showing"});
  if (!IsReady(placementId)) return ReportPlayFailed(info, {kErrorNotReady, "no video is ready"});
  if (!s.presenter) s.presenter = MakeDefaultAdPresenter();
  if (!s.presenter) return ReportPlayFailed(info, {kErrorNoDisplay, "nowhere to show the video"});

  // Taken only after every check has passed, so refused requests use up no ids.
  info.showId = ++s.lastShowId;
  s.placements[placementId].state = LoadState::Showing;
  // Recorded before Open, because a presenter that calls back from within Open must already find a
  // matching show id. The started event is likewise emitted first, to stay ahead of any click.
  s.showing = Showing{info.showId, placementId, false};
  Debug(Engine::StrFormat("video {0} of placement {1} starts", info.showId, placementId));
  Emit([info] { S().events.started.Invoke(info); });
  int64_t showId = info.showId;
  s.presenter->Open(
      placementId, [showId] { OnClicked(showId); }, [showId] { OnClosePressed(showId); });
  RunCountdown(showId, s.behaviour.countdownMs).Forget();
}

bool AdMediation::IsValidAppId(const std::string& s) { return LetterThenHex(s, 13, false); }

bool AdMediation::IsValidAppKey(const std::string& s) {
  return s.size() == 33 && std::all_of(s.begin(), s.end(), [](char c) { return IsHex(c, true); });
}

bool AdMediation::IsValidPlacementId(const std::string& s) { return LetterThenHex(s, 13, true); }

void AdMediation::SetBehaviour(const AdBehaviour& behaviour) {
  Service& s = S();
  s.behaviour = behaviour;
  s.behaviourSet = true;
  for (auto& [id, p] : s.placements) {
    // A placement on show is left alone; OnClosePressed reads the behaviour when the video closes,
    // so the new one applies from then on. StartLoad only touches an existing key here, which
    // keeps the iteration valid.
    if (p.state != LoadState::Showing) StartLoad(id);
  }
}

AdBehaviour AdMediation::Behaviour() { return S().behaviour; }

void AdMediation::SetPresenter(std::shared_ptr<IAdPresenter> presenter) {
  Service& s = S();
  // The current video is abandoned with neither a closed nor a rewarded event, and its countdown
  // ends at its next check.
  if (s.showing && s.presenter) s.presenter->Close();
  s.showing.reset();
  for (auto& [id, p] : s.placements) {
    // Without a new load the placement would stay in Showing, since no close can arrive for the
    // abandoned video.
    if (p.state == LoadState::Showing) StartLoad(id);
  }
  s.presenter = std::move(presenter);
}

bool AdMediation::IsShowing() { return S().showing.has_value(); }

void AdMediation::WaitForCallbacks() {
  // Held events must be handed over here, because the posted DeliverHeld cannot run while the main
  // thread is waiting below.
  if (Engine::Scheduler::OnMainThread()) DeliverHeld();
  S().thread.WaitIdle();
}

}  // namespace Sdk::Ads
