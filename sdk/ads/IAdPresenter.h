#pragma once
// What the rewarded-video stand-in shows while a video "plays": a full-screen overlay with a
// countdown and, once the countdown has run out, a close button. The stand-in drives it on the main
// thread; a presenter only draws and reports the player's presses. Tests script one.
#include <functional>
#include <string>

namespace Sdk::Ads {

class IAdPresenter {
 public:
  virtual ~IAdPresenter() = default;

  // Opens the overlay for a video of `placementId`. `onClick`: the player tapped the video;
  // `onClose`: the player pressed the close button. Both are called on the main thread, and only
  // while the overlay is open.
  virtual void Open(const std::string& placementId, std::function<void()> onClick, std::function<void()> onClose) = 0;
  // Seconds left until the video ends (shown while the close button is not).
  virtual void SetCountdown(int secondsLeft) = 0;
  // The video has ended: the countdown goes and the close button appears.
  virtual void ShowCloseButton() = 0;
  // Removes the overlay.
  virtual void Close() = 0;
};

}  // namespace Sdk::Ads
