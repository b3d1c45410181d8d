/*
 * Builds and drives the screen on which a rewarded video appears to play. Open creates the whole
 * node tree at once, with the close button hidden; SetCountdown rewrites the seconds, and
 * ShowCloseButton swaps the counter for the button. The tree is reached later only through three
 * handles, each checked before use, so calls made while nothing is open do nothing.
 */
#include "sdk/ads/AdOverlay.h"

#include "engine/core/StringUtil.h"
#include "sdk/common/OverlayKit.h"

namespace Sdk::Ads {

using namespace Engine;

AdOverlay::~AdOverlay() { Close(); }

void AdOverlay::Open(const std::string& placementId, std::function<void()> onClick, std::function<void()> onClose) {
  // Reopening drops the previous overlay first; otherwise its root would stay up with no handle
  // left to destroy it.
  Close();
  std::shared_ptr<Node> root = Overlay::MakeRoot("SdkAdOverlay");
  root_ = root;
  Overlay::AddFill(root.get(), "AdBackdrop", Color::RGBA8(12, 12, 16));

  Node* video = Overlay::AddBox(root.get(), "AdVideo", {0.5f, 0.5f}, {0, 0}, {1000, 1600}, Color::RGBA8(38, 52, 70));
  Overlay::AddLabel(video, "AdTitle", "广告视频播放中", 64, Color::White());
  video->AddComponent<Button>()->OnClick().AddListener(std::move(onClick));

  // Shares its corner and offset with the close button below, so only one of the two may be
  // active.
  Node* counter =
      Overlay::AddBox(root.get(), "AdCountdown", {1, 1}, {-60, -90}, {360, 110}, Color::RGBA8(0, 0, 0, 160));
  countdown_ = Overlay::AddLabel(counter, "Seconds", "", 44, Color::White());

  Button* close = Overlay::AddButton(root.get(), "AdClose", "关闭", {1, 1}, {-60, -90}, {220, 110}, Overlay::kNeutral);
  close->SetCancel(true);
  close->OnClick().AddListener(std::move(onClose));
  closeButton_ = close->GetNode();
  closeButton_->SetActive(false);
}

void AdOverlay::SetCountdown(int secondsLeft) {
  if (Text* t = countdown_.Get()) t->SetText(StrFormat("{0} 秒后可关闭", secondsLeft));
}

void AdOverlay::ShowCloseButton() {
  if (Text* t = countdown_.Get()) t->GetNode()->Parent()->SetActive(false);
  if (Node* b = closeButton_.Get()) b->SetActive(true);
}

void AdOverlay::Close() {
  if (Node* root = root_.Get()) root->Destroy();
  root_.Reset();
  countdown_.Reset();
  closeButton_.Reset();
}

std::shared_ptr<IAdPresenter> MakeDefaultAdPresenter() {
  if (!Overlay::CanShow()) return nullptr;
  return std::make_shared<AdOverlay>();
}

}  // namespace Sdk::Ads
