/*
 * Renders the recipes in content/Audio and small inline ones, and checks properties of the samples
 * instead of comparing with stored recordings. Two helpers take JSON through Recipe::Parse and
 * Synthesizer::Render, and turn a failure into a test failure plus an empty clip. On top of them
 * the tests cover the length and attack of effects, repeatable output, the loop seam of the music,
 * note pitches and parser messages. One test runs the synth program itself, so that binary must be
 * built first.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/WavFile.h"
#include "engine/core/Paths.h"
#include "tools/synth/Recipe.h"
#include "tools/synth/Synthesizer.h"

using namespace Synth;

namespace {

const std::string kAudioDir = std::string(VELTRANE_SOURCE_DIR) + "/content/Audio/";

// Loads and renders a recipe by its name without folder or extension. Failures are recorded with
// EXPECT, since ASSERT can't be used in a function that returns a value; callers that index the
// samples must check for an empty clip first.
Engine::PcmData RenderFile(const std::string& name) {
  auto text = Engine::ReadFileText(kAudioDir + name + ".json");
  EXPECT_TRUE(text) << name;
  if (!text) return {};
  std::string error;
  auto recipe = Recipe::Parse(*text, &error);
  EXPECT_TRUE(recipe) << name << ": " << error;
  if (!recipe) return {};
  return Synthesizer::Render(*recipe);
}

Engine::PcmData RenderText(const std::string& json) {
  std::string error;
  auto recipe = Recipe::Parse(json, &error);
  EXPECT_TRUE(recipe) << error;
  return recipe ? Synthesizer::Render(*recipe) : Engine::PcmData{};
}

// Where the first sample of at least `fraction` of the peak lies, in seconds.
double TimeToReach(const Engine::PcmData& pcm, double fraction) {
  // Samples are widened to int before abs, because the magnitude of -32768 does not fit in 16
  // bits.
  int peak = 0;
  for (int16_t s : pcm.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  for (size_t i = 0; i < pcm.samples.size(); ++i) {
    // The index is a time only for one channel, as interleaved samples would count each moment
    // more than once. For example, index 441 at 44100 Hz is 0.01 s.
    if (std::abs(static_cast<int>(pcm.samples[i])) >= fraction * peak) return static_cast<double>(i) / pcm.sampleRate;
  }
  // An empty clip has no such sample; the huge value then fails any upper bound on the time.
  return 1e9;
}

// Every sound path the game loads, "Assets/Pellmont/Res/Audio/<name>.mp3", and what it must be like.
struct Sound {
  const char* name;
  double maxSeconds;
  bool impactFirst;  // the loudest moment right at the start
};
const Sound kSounds[] = {
    {"Box", 0.04, true},      {"CoinAdd", 0.6, false},     {"CoinSpend", 0.5, false}, {"HealthAdd", 0.8, false},
    {"UnitPlace", 0.3, true}, {"Toast", 0.3, false},       {"Click", 0.1, true},      {"Refresh", 0.6, false},
    {"Popup", 0.4, false},    {"Result", 2.0, false},      {"Attack2", 0.5, true},    {"Attack3", 0.5, true},
    {"Attack6", 0.5, true},   {"StartBattle", 1.5, false},
};

TEST(Synth, EveryEffectTheGameNamesHasAShortRecipe) {
  for (const Sound& s : kSounds) {
    SCOPED_TRACE(s.name);
    Engine::PcmData pcm = RenderFile(s.name);
    ASSERT_FALSE(pcm.samples.empty());
    EXPECT_EQ(pcm.sampleRate, 44100);
    EXPECT_EQ(pcm.channels, 1);
    EXPECT_LE(pcm.Seconds(), s.maxSeconds);
    EXPECT_EQ(pcm.samples.back(), 0);  // ends in silence: no click
    // 0.005 s is about 220 samples at 44100 Hz: an impact must reach 70% of its peak within them,
    // so a slow fade-in fails.
    if (s.impactFirst) EXPECT_LT(TimeToReach(pcm, 0.7), 0.005);
    // The game decodes it, whatever its name says.
    EXPECT_TRUE(Engine::AudioClip::FromBytes(std::string(s.name) + ".mp3", Engine::WavFile::Encode(pcm)));
  }
}

TEST(Synth, TheSameRecipeGivesTheSameBytes) {
  // Walks the folder instead of kSounds, so a recipe added later, and the music, are covered
  // without a change here.
  for (const auto& entry : std::filesystem::directory_iterator(kAudioDir)) {
    if (entry.path().extension() != ".json") continue;
    std::string name = entry.path().stem().string();
    SCOPED_TRACE(name);
    std::vector<uint8_t> a = Engine::WavFile::Encode(RenderFile(name));
    std::vector<uint8_t> b = Engine::WavFile::Encode(RenderFile(name));
    // A plain PCM WAV header takes 44 bytes, so a larger file holds at least some samples; without
    // this, two failed renders would compare equal.
    EXPECT_GT(a.size(), 44u);
    EXPECT_TRUE(a == b);
  }
}

TEST(Synth, TheMusicIsASeamlessLoopOfTwentyToFortySeconds) {
  Engine::PcmData pcm = RenderFile("BackMusic");
  ASSERT_FALSE(pcm.samples.empty());
  EXPECT_GE(pcm.Seconds(), 20);
  EXPECT_LE(pcm.Seconds(), 40);
  // 64 beats at 108 a minute is exactly 1,568,000 samples: the loop is sample-exact.
  EXPECT_EQ(pcm.samples.size(), 1568000u);

  // The step from the last sample back to the first is no larger than the steps the music itself
  // makes: nothing to hear at the seam.
  const auto& s = pcm.samples;
  // Differences between neighbouring samples of the single channel. The subtraction happens in
  // int, so opposite extremes don't overflow.
  std::vector<int> steps;
  for (size_t i = 1; i < s.size(); ++i) steps.push_back(std::abs(s[i] - s[i - 1]));
  // nth_element puts at this position the value that sorting would put there, without sorting
  // everything. With 1,567,999 steps the index is 1,552,319, so about 1% of the steps are as large
  // or larger. Using this instead of the maximum keeps one sharp attack from hiding a bad seam.
  auto p99 = steps.begin() + static_cast<std::ptrdiff_t>(steps.size() * 99 / 100);
  std::nth_element(steps.begin(), p99, steps.end());
  EXPECT_LE(std::abs(s.front() - s.back()), *p99);
  // And the loop starts in the middle of the sound (the tails of its last bar), not from silence.
  EXPECT_NE(s.front(), 0);
  EXPECT_NE(s.back(), 0);
}

TEST(Synth, NoteTailsAndEchoesWrapToTheLoopStart) {
  // One note on the last beat: its release and its echo sound again at the start.
  Engine::PcmData pcm = RenderText(R"({"normalize": 0.5, "music": {"bpm": 60, "beats": 2,
      "instruments": {"tone": {"env": {"attack": 0.001, "decay": 1, "sustain": 1, "release": 0.5}}},
      "tracks": [{"instrument": "tone", "gate": 1, "notes": "r:1 A4:1"}],
      "echo": {"delay": 0.5, "feedback": 0.5, "mix": 0.5}}})");
  // Two beats at 60 a minute last 2 s, which is 88200 samples at 44100 Hz. The tail must not make
  // the clip longer.
  ASSERT_EQ(pcm.samples.size(), 88200u);
  int early = 0;
  // The first 4410 samples are 0.1 s. The melody has a rest there, so any sound in them is the
  // tail of A4, which starts at 1 s and is held to the end of the loop.
  for (size_t i = 0; i < 4410; ++i) early = std::max(early, std::abs(static_cast<int>(pcm.samples[i])));
  EXPECT_GT(early, 3000);
}

TEST(Synth, TheToolWritesTheSameFileOnEveryRun) {
  const std::string tool = std::string(VELTRANE_BINARY_DIR) + "/tools/synth/synth";
  ASSERT_TRUE(std::filesystem::exists(tool)) << tool;
  auto dir = std::filesystem::temp_directory_path() / ("synth_test_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::vector<std::vector<uint8_t>> outputs;
  // Each run writes its own file, so the second can't pass by finding the output of the first.
  for (int run = 0; run < 2; ++run) {
    auto out = dir / ("Attack2_" + std::to_string(run) + ".wav");
    std::string command = tool + " " + kAudioDir + "Attack2.json " + out.string();
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    auto bytes = Engine::ReadFileBytes(out);
    ASSERT_TRUE(bytes);
    outputs.push_back(*bytes);
  }
  EXPECT_EQ(outputs[0], outputs[1]);
  // The program and the library calls in this process must agree byte for byte, header included.
  EXPECT_EQ(outputs[0], Engine::WavFile::Encode(RenderFile("Attack2")));
  // A missing recipe must give a failing exit status and leave no output behind. The redirection
  // keeps the expected message out of the test log.
  std::string bad = tool + " " + kAudioDir + "NoSuchRecipe.json " + (dir / "x.wav").string() + " 2>/dev/null";
  EXPECT_NE(std::system(bad.c_str()), 0);
  EXPECT_FALSE(std::filesystem::exists(dir / "x.wav"));
  std::filesystem::remove_all(dir);
}

// A4 is 440 Hz, an octave doubles the frequency and a semitone multiplies it by 2^(1/12). C4 lies
// 9 semitones below A4: 440 * 2^(-9/12) = 261.6256. A-1 lies five octaves below: 440 / 32 = 13.75.
TEST(Synth, NoteNamesGiveEqualTemperedPitches) {
  struct Case {
    const char* name;
    double hz;
  } cases[] = {{"A4", 440}, {"A5", 880}, {"C4", 261.6256}, {"C#5", 554.3653}, {"Bb3", 233.0819}, {"A-1", 13.75}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto f = NoteFrequency(c.name);
    ASSERT_TRUE(f);
    EXPECT_NEAR(*f, c.hz, 1e-3);
  }
  // In turn: empty, no such letter, no octave, too many digits, lower case, and an unknown
  // accidental.
  for (const char* bad : {"", "H4", "A", "A44", "a4", "Ax4"}) EXPECT_FALSE(NoteFrequency(bad)) << bad;
}

// Messages are matched by a part of their text, so the wording around it may change, but the key
// or index that locates the mistake may not. In the case with three one-beat notes, they start at
// beats 0, 1 and 2, and a loop of 2 beats already ends where the third starts.
TEST(Synth, RecipeMistakesAreReportedWithTheirPlace) {
  struct Case {
    const char* json;
    const char* message;
  } cases[] = {
      {"{", "not valid JSON"},
      {R"({})", "either \"layers\""},
      {R"({"layers": [{"wave": "sine", "duraton": 1}]})", "layers[0]: unknown key \"duraton\""},
      {R"({"layers": [{"wave": "organ"}]})", "unknown wave"},
      {R"({"layers": [{"note": "H4"}]})", "not a note name"},
      {R"({"layers": [{"freq": 440, "note": "A4"}]})", "not both"},
      {R"({"layers": [{"env": {"attack": -1}}]})", "layers[0].env.attack"},
      {R"({"music": {"instruments": {"t": {}}, "tracks": [{"instrument": "u", "notes": "A4"}]}})",
       "no instrument \"u\""},
      {R"({"music": {"beats": 2, "instruments": {"t": {}}, "tracks": [{"instrument": "t", "notes": "A4:1 B4:1 C5:1"}]}})",
       "after the end of the loop"},
      {R"({"music": {"instruments": {"t": {}}, "tracks": [{"instrument": "t", "notes": "A4:x"}]}})", "bad length"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    std::string error;
    EXPECT_FALSE(Recipe::Parse(c.json, &error));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

}  // namespace
