/*
 * Checks how skeleton animation JSON becomes playable data, and how broken JSON is turned away.
 * The first two tests parse the same document, kValid: one looks up its parts, clips and keys, the
 * other samples its timelines at chosen times. The last test feeds a table of bad texts, many
 * built by two helpers that wrap a fragment in an otherwise valid document, and expects no data
 * and a single logged error for each.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/SkeletonData.h"
#include "engine/core/Log.h"

using namespace Engine;

namespace {

// The tests reach into this text by position, so the order of parts, timelines and keys matters:
// "Body" must stay part 0, and the alpha timeline must stay second in "hit". Some keys leave out
// "ease", and "pose" has no "timelines" at all; both must be accepted.
const char* kValid = R"({
  "parts": ["Body", "Body/Head", "Shadow"],
  "animations": {
    "idle": {"duration": 1.2, "timelines": [
      {"part": "Body", "property": "position",
       "keys": [{"time": 0, "value": [0, 0], "ease": "InOutQuad"}, {"time": 0.6, "value": [0, 8]},
                {"time": 1.2, "value": [0, 0]}]},
      {"part": "Shadow", "property": "scale", "keys": [{"time": 0, "value": 1}, {"time": 1.2, "value": [1.1, 0.9]}]}
    ]},
    "hit": {"duration": 0.4, "timelines": [
      {"part": "Body/Head", "property": "rotation", "keys": [{"time": 0, "value": 0}, {"time": 0.2, "value": -20}]},
      {"part": "Body", "property": "alpha", "keys": [{"time": 0.1, "value": 0.5}]}
    ]},
    "pose": {"duration": 0.5}
  }
})";

TEST(SkeletonData, ReadsPartsAnimationsAndKeys) {
  auto data = SkeletonData::Parse(std::string_view(kValid), "Monster1");
  ASSERT_TRUE(data);
  EXPECT_EQ(data->Name(), "Monster1");
  EXPECT_EQ(data->Parts(), (std::vector<std::string>{"Body", "Body/Head", "Shadow"}));
  ASSERT_EQ(data->Animations().size(), 3u);
  const SkeletonAnimationClip* idle = data->FindAnimation("idle");
  ASSERT_TRUE(idle);
  EXPECT_FLOAT_EQ(idle->duration, 1.2f);
  // Fatal on a mismatch, because the lines below index both timelines.
  ASSERT_EQ(idle->timelines.size(), 2u);
  // A timeline holds its part as an index into Parts(), not as a path: "Body" is listed first, so
  // 0.
  EXPECT_EQ(idle->timelines[0].part, 0);
  EXPECT_EQ(idle->timelines[0].property, AnimProperty::Position);
  EXPECT_EQ(idle->timelines[0].keys[0].ease, Ease::InOutQuad);
  EXPECT_EQ(idle->timelines[1].keys[0].value, (Vec2{1, 1}));  // one number scales both axes
  EXPECT_TRUE(data->FindAnimation("pose")->timelines.empty());
  EXPECT_FALSE(data->FindAnimation("attack"));
}

TEST(SkeletonData, SamplesWithTheEaseOfTheKeyBefore) {
  auto data = SkeletonData::Parse(std::string_view(kValid), "m");
  ASSERT_TRUE(data);
  const AnimTimeline& bob = data->FindAnimation("idle")->timelines[0];
  // Times outside the keys hold the nearest end: -1 gives the first value, 5 the last. At 0.15 the
  // sample is a quarter of the way from the key at 0 to the key at 0.6, where InOutQuad gives
  // 0.125 and so y = 1; a linear blend would give 2. The halfway points, 0.3 and 0.9, both give 4.
  struct Case {
    float t;
    float y;
  } cases[] = {{-1, 0},   {0, 0}, {0.15f, 8 * EaseValue(Ease::InOutQuad, 0.25f)}, {0.3f, 4}, {0.6f, 8}, {0.9f, 4},
               {1.2f, 0}, {5, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    EXPECT_NEAR(bob.Sample(c.t).y, c.y, 1e-4);
  }
  // A single key holds its value throughout.
  const AnimTimeline& fade = data->FindAnimation("hit")->timelines[1];
  // The only key sits at 0.1, so these two samples fall before and after it. A one-number property
  // is read from x.
  EXPECT_FLOAT_EQ(fade.Sample(0).x, 0.5f);
  EXPECT_FLOAT_EQ(fade.Sample(0.4f).x, 0.5f);
}

// The argument is pasted in unquoted as the value of "a", so it must be a whole JSON value, braces
// included.
std::string WithAnimation(const std::string& animation) {
  return R"({"parts": ["Body"], "animations": {"a": )" + animation + "}}";
}
// The clip lasts 1 second, which is what puts a key at time 2 outside it.
std::string WithTimeline(const std::string& timeline) {
  return WithAnimation(R"({"duration": 1, "timelines": [)" + timeline + "]}");
}

TEST(SkeletonData, BadInputGivesNothingAndOneErrorLine) {
  // All 1025 keys share time 0 and are otherwise well formed, so the number of keys is the one
  // thing to refuse.
  std::string manyKeys = R"({"part": "Body", "property": "alpha", "keys": [)";
  for (int i = 0; i < 1025; ++i) manyKeys += std::string(i ? "," : "") + R"({"time": 0, "value": 1})";
  manyKeys += "]}";
  // The text is an owned string because the helpers return temporaries, while Parse is given only
  // a view of it.
  struct Case {
    const char* what;
    std::string text;
    const char* reason;
  };
  // The reason is a fragment of the expected message, so each text should break just one rule. The
  // last entry is all spaces, which is not JSON either: its size has to be reported instead of a
  // syntax error.
  std::vector<Case> cases = {
      {"empty", "", "not valid JSON"},
      {"not json", "{parts", "not valid JSON"},
      {"a list", "[]", "not an object"},
      {"no parts", R"({"animations": {"a": {"duration": 1}}})", "parts"},
      {"parts not strings", R"({"parts": [1], "animations": {"a": {"duration": 1}}})", "not a string"},
      {"repeated part", R"({"parts": ["A", "A"], "animations": {"a": {"duration": 1}}})", "repeats"},
      {"empty path step", R"({"parts": ["A//B"], "animations": {"a": {"duration": 1}}})", "node path"},
      {"no animations", R"({"parts": [], "animations": {}})", "animations"},
      {"no duration", WithAnimation("{}"), "duration"},
      {"zero duration", WithAnimation(R"({"duration": 0})"), "duration"},
      {"huge duration", WithAnimation(R"({"duration": 1e300})"), "out of range"},
      {"timelines not a list", WithAnimation(R"({"duration": 1, "timelines": {}})"), "not a list"},
      {"unknown part", WithTimeline(R"({"part": "Arm", "property": "alpha", "keys": [{"time": 0, "value": 1}]})"),
       "not in \"parts\""},
      {"unknown property", WithTimeline(R"({"part": "Body", "property": "color", "keys": [{"time": 0, "value": 1}]})"),
       "property"},
      {"no keys", WithTimeline(R"({"part": "Body", "property": "alpha", "keys": []})"), "no keys"},
      {"time backwards",
       WithTimeline(
           R"({"part": "Body", "property": "alpha", "keys": [{"time": 0.5, "value": 1}, {"time": 0.2, "value": 0}]})"),
       "backwards"},
      {"time past the end", WithTimeline(R"({"part": "Body", "property": "alpha", "keys": [{"time": 2, "value": 1}]})"),
       "outside"},
      {"position needs a pair",
       WithTimeline(R"({"part": "Body", "property": "position", "keys": [{"time": 0, "value": 1}]})"), "pair"},
      {"value not a number",
       WithTimeline(R"({"part": "Body", "property": "alpha", "keys": [{"time": 0, "value": "x"}]})"), "not a number"},
      {"unknown ease",
       WithTimeline(R"({"part": "Body", "property": "alpha", "keys": [{"time": 0, "value": 1, "ease": "Bounce"}]})"),
       "ease"},
      {"too many keys", WithTimeline(manyKeys), "too many keys"},
      {"too large", std::string(SkeletonData::kMaxBytes + 1, ' '), "too large"},
  };
  // Every proper prefix of a valid file, too.
  std::string valid = kValid;
  // Stepping by 7 from 0 stays below the full length, so the outer brace is never closed. The
  // first prefix is empty, like the first case, so that one error line must contain both "not
  // valid JSON" and "rejected".
  for (size_t n = 0; n < valid.size(); n += 7) cases.push_back({"prefix", valid.substr(0, n), "rejected"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new capture for each case, made before Parse, keeps the count of errors to that case
    // alone.
    LogCapture log;
    EXPECT_FALSE(SkeletonData::Parse(std::string_view(c.text), "Monster3"));
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(c.reason, LogLevel::Error)) << (log.Lines().empty() ? "" : log.Lines()[0].text);
    EXPECT_TRUE(log.Contains("Monster3", LogLevel::Error));
  }
}

}  // namespace
