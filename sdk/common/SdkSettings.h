#pragma once
// Settings of the two local SDK stand-ins: the identifiers and keys the game hands to them, and how
// the stand-ins behave (fill, reward, callback order, delays, result codes).
//
// Sources, each applied over the one before:
//   1. the built-in defaults below (no identifiers, no keys);
//   2. "sdk.json" in the packaged folder;
//   3. "sdk.json" in the per-user folder;
//   4. the environment (VELTRANE_AD_*, VELTRANE_PUBLISHER_*, VELTRANE_LEADERBOARD_ID).
//
// File form (every member optional; members starting with "_" are notes and ignored):
//   {
//     "ads": {
//       "appId": "...", "appKey": "...",
//       "placements": {"<name>": "<placement id>", ...},
//       "fill": true, "rewarded": true, "callbackOrder": "reward-close" | "close-reward",
//       "loadDelayMs": 500, "countdownMs": 3000, "callbackDelayMs": 0, "retryDelayMs": 10000
//     },
//     "publisher": {
//       "clientId": "...", "clientToken": "...", "leaderboardId": "...",
//       "complianceCode": 500, "complianceMessage": "", "resultDelayMs": 300, "submitSucceeds": true
//     }
//   }
// A file that is not such an object is ignored with one warning; members of the wrong type are
// ignored and named in one warning for that file. No value is ever written to the log: the keys and
// the client token are secrets.
#include <map>
#include <string>
#include <string_view>

namespace Sdk {

enum class CallbackOrder { RewardThenClose, CloseThenReward };

// How the rewarded-video stand-in behaves.
struct AdBehaviour {
  bool fill = true;      // placements load (and become ready), or every load reports no fill
  bool rewarded = true;  // a shown video grants its reward
  CallbackOrder order = CallbackOrder::RewardThenClose;
  int loadDelayMs = 500;     // from the start of a load to its result
  int countdownMs = 3000;    // how long a video plays before its close button appears
  int callbackDelayMs = 0;   // on the SDK thread, before each reward or close callback
  int retryDelayMs = 10000;  // after a failed load, until the next attempt

  bool operator==(const AdBehaviour&) const = default;
};

struct AdSettings {
  std::string appId;
  std::string appKey;                             // secret
  std::map<std::string, std::string> placements;  // name -> placement id
  AdBehaviour behaviour;
};

// How the publishing-platform stand-in behaves.
struct PublisherBehaviour {
  int complianceCode = 500;       // the result of every compliance check (500 admits)
  std::string complianceMessage;  // empty: a short message of the stand-in's own
  int resultDelayMs = 300;        // sign-in, compliance and submission results arrive this late
  bool submitSucceeds = true;     // score submissions succeed or fail

  bool operator==(const PublisherBehaviour&) const = default;
};

struct PublisherSettings {
  std::string clientId;
  std::string clientToken;  // secret
  std::string leaderboardId;
  PublisherBehaviour behaviour;
};

struct SdkSettings {
  AdSettings ads;
  PublisherSettings publisher;

  // The file name in the packaged and per-user folders.
  static constexpr const char* kFileName = "sdk.json";

  // Defaults, then the packaged file, the per-user file and the environment.
  static SdkSettings Load();
  // Applies one file's text over `into`. `source` names the file in log lines. False (and one
  // warning) when the text is not a settings object; `into` is then unchanged.
  static bool Apply(std::string_view text, SdkSettings& into, std::string_view source);
  // Applies the environment variables over `into` (a malformed number or flag: one warning each).
  static void ApplyEnvironment(SdkSettings& into);
  // "CoinReward" -> "VELTRANE_AD_PLACEMENT_COIN_REWARD".
  static std::string PlacementVariable(std::string_view placementName);
};

}  // namespace Sdk
