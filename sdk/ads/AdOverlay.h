#pragma once
// The stand-in's own video screen, drawn with engine/ui: a full-screen root canvas "SdkAdOverlay"
// above the game, a dark backdrop that swallows presses, the "video" in the middle ("AdVideo", a
// tap reports a click), the seconds left ("AdCountdown") and, once the video has ended, the close
// button ("AdClose").
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Node.h"
#include "engine/ui/Text.h"
#include "sdk/ads/IAdPresenter.h"

namespace Sdk::Ads {

class AdOverlay : public IAdPresenter {
 public:
  ~AdOverlay() override;

  void Open(const std::string& placementId, std::function<void()> onClick, std::function<void()> onClose) override;
  void SetCountdown(int secondsLeft) override;
  void ShowCloseButton() override;
  void Close() override;

  // The overlay's root while it is open, else null.
  Engine::Node* Root() const { return root_.Get(); }

 private:
  Engine::Ref<Engine::Node> root_;
  Engine::Ref<Engine::Text> countdown_;
  Engine::Ref<Engine::Node> closeButton_;
};

// The overlay when a UI is running, else null.
std::shared_ptr<IAdPresenter> MakeDefaultAdPresenter();

}  // namespace Sdk::Ads
