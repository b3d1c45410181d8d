#pragma once
// The stand-in's own dialogs, drawn with engine/ui, each a root canvas above the game:
// - the sign-in confirmation "SdkSignInDialog" with the buttons "SignInConfirm" and "SignInCancel";
// - the leaderboard "SdkLeaderboard": a scrolling list of rows "LeaderboardRow1", "...2", ... (rank,
//   nickname, score; "暂无成绩" when empty) and the button "LeaderboardClose".
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "sdk/publisher/IPublisherPresenter.h"

namespace Sdk::Publisher {

class PublisherOverlay : public IPublisherPresenter {
 public:
  // Rows listed at most; the stored boards are longer only in theory.
  static constexpr size_t kMaxRows = 100;

  ~PublisherOverlay() override;

  void ShowSignInConfirm(const std::vector<std::string>& scopes, std::function<void(bool)> done) override;
  void ShowLeaderboard(const std::vector<ScoreEntry>& entries, std::function<void()> onClosed) override;

  Engine::Node* SignInDialog() const { return signIn_.Get(); }
  Engine::Node* Leaderboard() const { return leaderboard_.Get(); }

 private:
  Engine::Ref<Engine::Node> signIn_;
  Engine::Ref<Engine::Node> leaderboard_;
};

// The dialogs when a UI is running, else null.
std::shared_ptr<IPublisherPresenter> MakeDefaultPublisherPresenter();

}  // namespace Sdk::Publisher
