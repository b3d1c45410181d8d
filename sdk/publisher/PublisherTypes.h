#pragma once
// Records, results and errors of the publishing-platform stand-in.
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace Sdk::Publisher {

// Compliance check results: 500 admits the player; any other code (chosen by the settings) does not.
inline constexpr int kComplianceAdmitted = 500;
inline constexpr int kComplianceNoUser = 1000;  // the check was asked for without a user identifier

// Leaderboard and score submission results.
inline constexpr int kLeaderboardBadRequest = 500100;   // malformed leaderboard id or unknown collection
inline constexpr int kLeaderboardNeedsSignIn = 500102;  // nobody is signed in
inline constexpr int kSubmitRejected = 500200;          // the submission was refused or not stored

// The one leaderboard collection of the stand-in.
inline constexpr const char* kPublicCollection = "public";
// The sign-in scope of the basic account information.
inline constexpr const char* kScopeBasicInfo = "basic_info";

enum class ScreenOrientation { Portrait = 0, Landscape = 1 };
enum class Region { ChineseMainland, Global };
enum class Language { SimplifiedChinese, English };

struct ComplianceOptions {
  bool accountSwitch = true;  // the check offers to switch accounts
  bool ageRange = false;      // the age-range mode
};

struct PlatformOptions {
  std::string clientId;     // 18 lower-case letters and digits
  std::string clientToken;  // 40 letters and digits; a secret, never logged
  bool debug = false;
  ScreenOrientation orientation = ScreenOrientation::Portrait;
  Region region = Region::ChineseMainland;
  Language language = Language::SimplifiedChinese;
  ComplianceOptions compliance;
};

// A signed-in account. It carries identifiers only, no token.
struct Account {
  std::string unionId;  // stable across the publisher's games: what the compliance check takes
  std::string openId;   // this game's identifier of the player
  std::string nickname;
  std::vector<std::string> scopes;

  bool operator==(const Account&) const = default;
};

struct ScoreItem {
  std::string leaderboardId;
  int64_t score = 0;
};

// One row of a stored leaderboard.
struct ScoreEntry {
  std::string unionId;
  std::string nickname;
  int64_t score = 0;

  bool operator==(const ScoreEntry&) const = default;
};

// A failure of a platform call; `code` is one of the codes above or 0.
class PublisherError : public std::runtime_error {
 public:
  explicit PublisherError(const std::string& message, int code = 0) : std::runtime_error(message), code_(code) {}
  int Code() const { return code_; }

 private:
  int code_;
};

// The player cancelled the sign-in.
class SignInCanceled : public PublisherError {
 public:
  SignInCanceled() : PublisherError("the player cancelled the sign-in") {}
};

using ComplianceCallback = std::function<void(int code, const std::string& message)>;

class ILeaderboardCallback {
 public:
  virtual ~ILeaderboardCallback() = default;
  // A leaderboard could not be opened (for example kLeaderboardNeedsSignIn).
  virtual void OnLeaderboardResult(int code, const std::string& message) = 0;
};

}  // namespace Sdk::Publisher
