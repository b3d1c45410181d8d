#pragma once
// A local stand-in for the game publishing platform: initialisation, sign-in with scopes, the
// current account, the age and play-time compliance check, and the leaderboard.
//
// The account is local: the first sign-in asks the player to confirm (a small dialog of the
// stand-in's own, which can be cancelled) and then keeps the account in the per-user folder; from
// then on that account is the current one, also in later sessions. Scores are stored locally as
// well. The compliance result code and whether submissions succeed come from the "publisher"
// section of the SDK settings (SdkSettings::Load, read by Init) unless a test sets them with
// SetBehaviour; results arrive after the settings' delay.
//
// Everything runs on the main thread, and every result (awaited tasks, the compliance and
// leaderboard callbacks, the submission handlers) is delivered there.
//
// Identifier forms: client identifier 18 lower-case letters and digits; client token 40 letters
// and digits; leaderboard identifier 18 lower-case letters and digits. Any value of the right form
// is accepted. The token is never logged or stored.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/task/Task.h"
#include "sdk/common/SdkSettings.h"
#include "sdk/publisher/IPublisherPresenter.h"
#include "sdk/publisher/PublisherTypes.h"

namespace Sdk::Publisher {

class Platform {
 public:
  // False (and an error line naming the field, never its value) when a value has the wrong form;
  // the stand-in then stays uninitialised. A second call keeps the first initialisation.
  static bool Init(const PlatformOptions& options);
  static bool IsInitialised();

  static void SetComplianceCallback(ComplianceCallback callback);
  static void SetLeaderboardCallback(std::shared_ptr<ILeaderboardCallback> callback);

  // Signs in with the scopes. Without a stored account the player confirms first; cancelling fails
  // the task with SignInCanceled, any other failure with PublisherError. A sign-in asked for while
  // one is waiting for the player shares that one. When the new account cannot be stored, the
  // sign-in still succeeds with the account held in memory for this run (one warning naming the
  // path; AccountHeldInMemory() tells).
  static Engine::Task<Account> SignIn(std::vector<std::string> scopes);
  // Whether the signed-in account lasts only as long as this run (it could not be stored).
  static bool AccountHeldInMemory();
  // The signed-in account, or none; fails with PublisherError before Init.
  static Engine::Task<std::optional<Account>> CurrentAccount();

  // Runs the compliance check for the user; the result comes through the compliance callback.
  static void StartCompliance(const std::string& userIdentifier);

  // Opens the stand-in's leaderboard panel listing the stored scores of the collection. Without a
  // signed-in account, or for a malformed identifier or another collection than "public", the
  // leaderboard callback gets kLeaderboardNeedsSignIn or kLeaderboardBadRequest instead.
  static void OpenLeaderboard(const std::string& leaderboardId, const std::string& collection);
  // Stores the scores of the signed-in account (each board keeps an account's best) and then calls
  // onSuccess, or calls onFailure with a code and a message and stores nothing.
  static void SubmitScores(std::vector<ScoreItem> items, std::function<void()> onSuccess,
                           std::function<void(int code, const std::string& message)> onFailure);

  static bool IsValidClientId(const std::string& s);
  static bool IsValidClientToken(const std::string& s);
  static bool IsValidLeaderboardId(const std::string& s);

  // ---- for tests and the game's harness ----
  static void SetBehaviour(const PublisherBehaviour& behaviour);
  static PublisherBehaviour Behaviour();
  // The dialogs and panels (by default the stand-in's own, drawn with engine/ui).
  static void SetPresenter(std::shared_ptr<IPublisherPresenter> presenter);
  static bool IsLeaderboardOpen();
  // The stored scores of a board, best first.
  static std::vector<ScoreEntry> StoredScores(const std::string& leaderboardId);
};

}  // namespace Sdk::Publisher
