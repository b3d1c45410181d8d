/*
 * Checks how the SDK settings are layered: built-in defaults, then the packaged sdk.json, then the
 * per-user one, then environment variables, with a later source replacing only the values it
 * names. Tests of the layering plant files in temporary folders and call Load, while tests of a
 * single JSON text hand it straight to Apply with a struct to fill. Warnings are part of the
 * contract, so a LogCapture is created before the settings are read and its count is checked
 * afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "sdk/SdkTestEnv.h"
#include "sdk/ads/AdMediation.h"
#include "sdk/common/SdkSettings.h"
#include "sdk/publisher/Platform.h"

using namespace Sdk;
using Engine::LogCapture;
using Engine::LogLevel;

namespace {

const std::string kKey = "0123456789abcdef0123456789abcdef0";
const std::string kToken = "SecretToken0123456789abcdefghijklmnopqrs";

TEST(SdkSettings, WithoutFilesOrEnvironmentTheDefaultsHoldAndNothingIsLogged) {
  SdkTest::TempFolders folders;
  LogCapture log;
  SdkSettings s = SdkSettings::Load();
  EXPECT_TRUE(s.ads.appId.empty());
  EXPECT_TRUE(s.ads.appKey.empty());
  EXPECT_TRUE(s.ads.placements.empty());
  EXPECT_EQ(s.ads.behaviour, AdBehaviour{});
  EXPECT_TRUE(s.publisher.clientToken.empty());
  // The publisher defaults are compared with literals, so changing one in the struct fails here.
  // The comparison with AdBehaviour{} above would follow such a change unnoticed.
  EXPECT_EQ(s.publisher.behaviour.complianceCode, 500);
  EXPECT_TRUE(s.publisher.behaviour.submitSucceeds);
  EXPECT_EQ(log.CountLevel(LogLevel::Warning), 0);
}

TEST(SdkSettings, PerUserFileOverridesThePackagedOneAndTheEnvironmentOverridesBoth) {
  SdkTest::TempFolders folders;
  // The raw string is closed and reopened to splice in kKey. The member "_note" is no setting, yet
  // the test ends with zero warnings, whereas other unknown names such as "colour" are reported.
  SdkTest::WriteText(folders.packaged / "sdk.json", R"({
    "_note": "packaged",
    "ads": {"appId": "a0123456789abc", "appKey": ")" + kKey +
                                                        R"(",
            "placements": {"CoinReward": "b0123456789abc", "AdRevival": "c0123456789abc"},
            "fill": false, "countdownMs": 4000},
    "publisher": {"clientId": "abcdefghij01234567", "leaderboardId": "leaderboard0000001",
                  "complianceCode": 1030}
  })");
  // This file gives no appId, appKey or countdownMs, and the packaged ones still stand at the end:
  // the ads object is merged member by member, not replaced whole.
  SdkTest::WriteText(folders.user / "sdk.json", R"({
    "ads": {"placements": {"CoinReward": "d0123456789abc"}, "callbackOrder": "close-reward"},
    "publisher": {"clientToken": ")" + kToken + R"(", "complianceCode": 1050, "submitSucceeds": false}
  })");
  ::setenv("VELTRANE_AD_PLACEMENT_AD_REVIVAL", "e0123456789abc", 1);
  ::setenv("VELTRANE_AD_FILL", "1", 1);
  ::setenv("VELTRANE_PUBLISHER_COMPLIANCE_CODE", "-7", 1);

  LogCapture log;
  SdkSettings s = SdkSettings::Load();
  EXPECT_EQ(s.ads.appId, "a0123456789abc");
  EXPECT_EQ(s.ads.appKey, kKey);
  EXPECT_EQ(s.ads.placements.at("CoinReward"), "d0123456789abc") << "per-user file";
  EXPECT_EQ(s.ads.placements.at("AdRevival"), "e0123456789abc") << "environment";
  EXPECT_TRUE(s.ads.behaviour.fill) << "environment";
  EXPECT_EQ(s.ads.behaviour.countdownMs, 4000) << "packaged file";
  EXPECT_EQ(s.ads.behaviour.order, CallbackOrder::CloseThenReward);
  EXPECT_EQ(s.publisher.clientId, "abcdefghij01234567");
  EXPECT_EQ(s.publisher.clientToken, kToken);
  EXPECT_EQ(s.publisher.leaderboardId, "leaderboard0000001");
  // All three layers set this code: 1030 in the packaged file, 1050 in the per-user one, then -7
  // in the environment, which wins. A negative code is accepted, unlike a negative load delay.
  EXPECT_EQ(s.publisher.behaviour.complianceCode, -7);
  EXPECT_FALSE(s.publisher.behaviour.submitSucceeds);
  EXPECT_EQ(log.CountLevel(LogLevel::Warning), 0);
}

TEST(SdkSettings, ACorruptFileIsIgnoredWithOneWarningAndTheOtherFileStillApplies) {
  // Some entries do not parse, some parse but have a list or a string at the root instead of an
  // object, and some hold bad bytes. The entry with the zero byte passes its length, 11, because a
  // std::string built from the bare literal would end at that byte.
  const std::vector<std::string> corrupt = {
      "",
      "not json",
      "[1, 2, 3]",
      "\"text\"",
      "{\"ads\": {\"fill\": true}",  // cut off
      std::string("{\"ads\":\0{}}", 11),
      "{\"ads\": {\"appId\": \"\xff\xfe\"}}",  // not UTF-8
  };
  for (const std::string& text : corrupt) {
    SdkTest::TempFolders folders;
    // 1030 differs from the built-in 500, so finding it after the load proves that the packaged
    // file was applied and not merely that defaults survived.
    SdkTest::WriteText(folders.packaged / "sdk.json", R"({"publisher": {"complianceCode": 1030}})");
    SdkTest::WriteText(folders.user / "sdk.json", text);
    LogCapture log;
    SdkSettings s = SdkSettings::Load();
    EXPECT_EQ(s.publisher.behaviour.complianceCode, 1030) << text;
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 1) << text;
    EXPECT_TRUE(log.Contains("per-user sdk.json", LogLevel::Warning)) << text;
  }
}

TEST(SdkSettings, MembersOfTheWrongTypeAreNamedInOneWarningWithoutTheirValues) {
  SdkSettings s;
  s.ads.appKey = kKey;
  LogCapture log;
  // Apply returns true although most members are refused: a bad member costs only itself, and its
  // neighbours in the same object are still read.
  ASSERT_TRUE(SdkSettings::Apply(R"({
    "ads": {"appKey": 12345, "fill": "yes", "loadDelayMs": -1, "countdownMs": 2.5, "callbackOrder": "sideways",
            "placements": {"CoinReward": 7, "AdRevival": "c0123456789abc"}, "rewarded": false, "colour": 1},
    "publisher": "token",
    "extra": {}
  })",
                                 s, "test file"));
  EXPECT_EQ(s.ads.appKey, kKey) << "a wrongly typed member leaves the value before it";
  EXPECT_TRUE(s.ads.behaviour.fill);
  // Being a number is not enough for a duration: -1 is refused for the load delay and 2.5 for the
  // countdown, so both keep their defaults, 500 and 3000.
  EXPECT_EQ(s.ads.behaviour.loadDelayMs, 500);
  EXPECT_EQ(s.ads.behaviour.countdownMs, 3000);
  EXPECT_EQ(s.ads.behaviour.order, CallbackOrder::RewardThenClose);
  EXPECT_FALSE(s.ads.behaviour.rewarded) << "well-typed members still apply";
  // A refused placement adds no entry at all, so looking up its role finds nothing rather than an
  // empty identifier.
  EXPECT_EQ(s.ads.placements.count("CoinReward"), 0u);
  EXPECT_EQ(s.ads.placements.at("AdRevival"), "c0123456789abc");
  ASSERT_EQ(log.CountLevel(LogLevel::Warning), 1);
  // With the count fixed at one, all nine names have to be in the same message. It lists unknown
  // members ("colour", "extra") as well as wrongly typed ones.
  for (const char* name : {"ads.appKey", "ads.fill", "ads.loadDelayMs", "ads.countdownMs", "ads.callbackOrder",
                           "ads.placements.CoinReward", "ads.colour", "publisher", "extra"}) {
    EXPECT_TRUE(log.Contains(name, LogLevel::Warning)) << name;
  }
  EXPECT_FALSE(log.Contains("12345")) << "values are never logged";
  EXPECT_FALSE(log.Contains("token"));
}

TEST(SdkSettings, MalformedEnvironmentValuesAreIgnoredWithAWarningEach) {
  SdkTest::TempFolders folders;
  ::setenv("VELTRANE_AD_LOAD_DELAY_MS", "12ms", 1);
  ::setenv("VELTRANE_AD_REWARDED", "maybe", 1);
  ::setenv("VELTRANE_AD_CALLBACK_ORDER", "close-reward", 1);
  ::setenv("VELTRANE_PUBLISHER_RESULT_DELAY_MS", "99999999999", 1);
  ::setenv("VELTRANE_PUBLISHER_SUBMIT", "fail", 1);
  LogCapture log;
  SdkSettings s = SdkSettings::Load();
  EXPECT_EQ(s.ads.behaviour.loadDelayMs, 500);
  EXPECT_TRUE(s.ads.behaviour.rewarded);
  EXPECT_EQ(s.ads.behaviour.order, CallbackOrder::CloseThenReward);
  EXPECT_EQ(s.publisher.behaviour.resultDelayMs, 300);
  EXPECT_FALSE(s.publisher.behaviour.submitSucceeds);
  // Five variables are set but only three are malformed: "12ms" has trailing letters, "maybe" is
  // no boolean, and 99999999999 is beyond a 32-bit integer. "close-reward" and "fail" are valid
  // words and apply silently. Unlike members of a file, bad variables are not gathered into one
  // warning.
  EXPECT_EQ(log.CountLevel(LogLevel::Warning), 3);
}

TEST(SdkSettings, TheShippedFileIsCleanAndEveryValueHasTheRightForm) {
  SdkTest::TempFolders folders;
  std::string text = SdkTest::ReadText(std::filesystem::path(VELTRANE_SOURCE_DIR) / "content" / "sdk.json");
  ASSERT_FALSE(text.empty());
  LogCapture log;
  SdkSettings s;
  // Calling Apply on the text, not Load, keeps environment variables and per-user files out of the
  // result.
  ASSERT_TRUE(SdkSettings::Apply(text, s, "content/sdk.json"));
  EXPECT_EQ(log.CountLevel(LogLevel::Warning), 0);
  EXPECT_TRUE(Ads::AdMediation::IsValidAppId(s.ads.appId));
  EXPECT_TRUE(Ads::AdMediation::IsValidAppKey(s.ads.appKey));
  for (const char* role : {"RelicRefresh", "CoinReward", "AdRevival"}) {
    // This has to be an ASSERT: at() on the next line throws when the role is missing.
    ASSERT_TRUE(s.ads.placements.count(role)) << role;
    EXPECT_TRUE(Ads::AdMediation::IsValidPlacementId(s.ads.placements.at(role))) << role;
  }
  EXPECT_TRUE(Publisher::Platform::IsValidClientId(s.publisher.clientId));
  EXPECT_TRUE(Publisher::Platform::IsValidClientToken(s.publisher.clientToken));
  EXPECT_TRUE(Publisher::Platform::IsValidLeaderboardId(s.publisher.leaderboardId));
  // This ties the file to the code: changing a default behaviour in either place needs the same
  // change in the other.
  EXPECT_EQ(s.ads.behaviour, AdBehaviour{}) << "the file states the built-in defaults";
  EXPECT_EQ(s.publisher.behaviour, PublisherBehaviour{});
}

// An inner capital gets an underscore before it, letters are upper-cased and a hyphen becomes an
// underscore, so "CoinReward" ends in COIN_REWARD and "a-b" in A_B.
TEST(SdkSettings, PlacementVariableNames) {
  EXPECT_EQ(SdkSettings::PlacementVariable("CoinReward"), "VELTRANE_AD_PLACEMENT_COIN_REWARD");
  EXPECT_EQ(SdkSettings::PlacementVariable("RelicRefresh"), "VELTRANE_AD_PLACEMENT_RELIC_REFRESH");
  EXPECT_EQ(SdkSettings::PlacementVariable("AdRevival"), "VELTRANE_AD_PLACEMENT_AD_REVIVAL");
  EXPECT_EQ(SdkSettings::PlacementVariable("a-b"), "VELTRANE_AD_PLACEMENT_A_B");
}

}  // namespace
