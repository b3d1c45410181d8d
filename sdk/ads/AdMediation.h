#pragma once
// A local stand-in for a rewarded-video ad mediation SDK.
//
// Use, on the main thread: SetDebugLog, Init with the application identifier and key, subscribe to
// AutoRewarded(), RegisterAutoLoad the placements; from then on the stand-in keeps a video loaded
// for each placement by itself. IsReady tells whether one is loaded; Show plays it: an overlay of
// its own covers the game with a countdown, then a close button. When the player closes it, the
// reward (if the video grants one) and the close are reported on the SDK's own thread, in the
// order the settings give (reward first by default); then the placement loads its next video.
//
// Identifier forms: application identifier a letter and 13 hexadecimal digits; application key 33
// lower-case hexadecimal digits; placement identifier a letter and 13 lower-case hexadecimal
// digits. Any value of the right form is accepted. The key is never logged.
//
// Headless (the frame loop on a manual clock) the SDK thread runs nothing beside a frame: the events
// are delivered in the main-thread work after their emission, the main thread waiting for them.
//
// Behaviour (fill, reward, callback order, delays) comes from the "ads" section of the SDK settings
// (SdkSettings::Load, read by Init) unless a test sets it with SetBehaviour.
//
// Thread-safety: AutoRewarded() may be subscribed to from any thread; everything else is for the
// main thread.
#include <memory>
#include <string>
#include <vector>

#include "sdk/ads/AdTypes.h"
#include "sdk/ads/IAdPresenter.h"
#include "sdk/common/SdkSettings.h"

namespace Sdk::Ads {

class AdMediation {
 public:
  static void SetDebugLog(bool on);
  // False (and an error line naming the field, never its value) when a value has the wrong form;
  // the stand-in then stays uninitialised. A second call keeps the first initialisation.
  static bool Init(const std::string& appId, const std::string& appKey);
  static bool IsInitialised();

  static AutoRewardedEvents& AutoRewarded();
  // Starts loading each placement and keeps one video loaded for it. Malformed identifiers, and
  // every identifier before Init, are reported through loadFailed and not registered.
  static void RegisterAutoLoad(const std::vector<std::string>& placementIds);
  static bool IsReady(const std::string& placementId);
  // Plays the loaded video of the placement. When none is ready (or a video is already showing,
  // or there is nowhere to show it) playFailed is reported instead.
  static void Show(const std::string& placementId);

  static bool IsValidAppId(const std::string& s);
  static bool IsValidAppKey(const std::string& s);
  static bool IsValidPlacementId(const std::string& s);

  // ---- for tests and the game's harness ----
  // Replaces the behaviour from the settings; registered placements start loading again under it.
  static void SetBehaviour(const AdBehaviour& behaviour);
  static AdBehaviour Behaviour();
  // The overlay the videos play in (by default the stand-in's own, drawn with engine/ui). A video
  // showing at that moment is dropped without callbacks.
  static void SetPresenter(std::shared_ptr<IAdPresenter> presenter);
  static bool IsShowing();
  // Blocks until every callback emitted so far has been delivered on the SDK thread (on the manual
  // clock also those still held for the next frame, when called on the main thread).
  static void WaitForCallbacks();
};

}  // namespace Sdk::Ads
