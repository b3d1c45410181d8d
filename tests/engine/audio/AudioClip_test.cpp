/*
 * Decodes WAV and Ogg Vorbis bytes into clips and checks what comes out: name, channel count,
 * rate, 16-bit samples, length and id. WAV inputs are mostly built in memory by MakeWav on top of
 * the little-endian Put helpers, while the Ogg tone is read from the source tree. The case tables
 * run through one loop each, with SCOPED_TRACE naming the row that failed. Rejected input must
 * yield a null clip and an error log line, so those tests hold a LogCapture while they decode.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/WavFile.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"

using namespace Engine;

namespace {

// Low byte first, as WAV stores its integers: 0xFFFE is written as FE FF.
void Put16(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(v & 0xFF);
  b.push_back(v >> 8);
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back((v >> (8 * i)) & 0xFF);
}
// Copies four bytes and no terminating null, so a tag must be four characters long; "fmt " needs
// its trailing space.
void PutTag(std::vector<uint8_t>& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }

// A WAV file with the given format fields and raw sample bytes; `extensible` wraps the tag in a
// WAVE_FORMAT_EXTENSIBLE chunk.
std::vector<uint8_t> MakeWav(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits,
                             const std::vector<uint8_t>& samples, bool extensible = false) {
  std::vector<uint8_t> fmt;
  // Bytes per frame: 2 channels of 24 bits give 2 * 24 / 8 = 6.
  uint16_t align = static_cast<uint16_t>(channels * bits / 8);
  Put16(fmt, extensible ? 0xFFFE : tag);
  Put16(fmt, channels);
  Put32(fmt, rate);
  Put32(fmt, rate * align);
  Put16(fmt, align);
  Put16(fmt, bits);
  if (extensible) {
    // Size of the extension that follows, 2 + 4 + 2 + 14 = 22 bytes, which makes the format chunk
    // 40 bytes long instead of 16.
    Put16(fmt, 22);
    Put16(fmt, bits);
    Put32(fmt, 0);
    // The real encoding goes into the first two bytes of the 16-byte sub-format field, because
    // 0xFFFE has taken its usual place at the front.
    Put16(fmt, tag);
    for (int i = 0; i < 14; ++i) fmt.push_back(0);
  }
  std::vector<uint8_t> b;
  PutTag(b, "RIFF");
  // Placeholder for the RIFF size, overwritten at offset 4 once the total is known.
  Put32(b, 0);
  PutTag(b, "WAVE");
  PutTag(b, "LIST");  // a chunk the reader must skip
  Put32(b, 3);
  b.insert(b.end(), {'a', 'b', 'c', 0});  // odd size: padded
  PutTag(b, "fmt ");
  Put32(b, static_cast<uint32_t>(fmt.size()));
  b.insert(b.end(), fmt.begin(), fmt.end());
  PutTag(b, "data");
  Put32(b, static_cast<uint32_t>(samples.size()));
  b.insert(b.end(), samples.begin(), samples.end());
  // The RIFF size does not count its own tag and size field, hence the 8.
  uint32_t riff = static_cast<uint32_t>(b.size() - 8);
  std::memcpy(b.data() + 4, &riff, 4);
  return b;
}

std::vector<uint8_t> FloatBytes(std::initializer_list<float> values) {
  std::vector<uint8_t> out;
  for (float f : values) {
    uint32_t raw;
    // Copies the bit pattern; a plain conversion to an integer would turn 0.5f into 0.
    std::memcpy(&raw, &f, 4);
    Put32(out, raw);
  }
  return out;
}

struct GoodCase {
  const char* what;
  std::vector<uint8_t> bytes;
  int channels;
  int rate;
  std::vector<int16_t> samples;
};

TEST(AudioClip, DecodesEverySupportedWavEncodingByContent) {
  // Expected samples are the input brought to 16 bits. 8-bit data is unsigned around 128, so 255
  // gives 127 << 8 and 0 gives -32768. 24- and 32-bit data keep their top 16 bits: 0x400000 gives
  // 0x4000 = 16384. Floats scale by 32767 and clamp: 0.5 rounds to 16384, -1.0 gives -32767 and
  // 2.0 stops at 32767.
  std::vector<GoodCase> cases = {
      {"16-bit mono", MakeWav(1, 1, 44100, 16, {0x00, 0x40, 0x00, 0xC0, 0xFF, 0x7F}), 1, 44100, {16384, -16384, 32767}},
      {"8-bit mono", MakeWav(1, 1, 22050, 8, {128, 255, 0}), 1, 22050, {0, 127 << 8, -32768}},
      {"24-bit stereo", MakeWav(1, 2, 48000, 24, {0x00, 0x00, 0x40, 0x00, 0x00, 0xC0}), 2, 48000, {16384, -16384}},
      {"32-bit int mono", MakeWav(1, 1, 8000, 32, {0, 0, 0x34, 0x12}), 1, 8000, {0x1234}},
      {"float stereo",
       MakeWav(3, 2, 44100, 32, FloatBytes({0.5f, -1.0f, 2.0f, 0.0f})),
       2,
       44100,
       {16384, -32767, 32767, 0}},
      {"extensible 16-bit", MakeWav(1, 1, 44100, 16, {0x01, 0x00}, true), 1, 44100, {1}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The name ends in .mp3 over WAV bytes, so this passes only if the decoder is chosen by
    // content and the name is kept as given.
    auto clip = AudioClip::FromBytes("Assets/Pellmont/Res/Audio/Box.mp3", c.bytes);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Name(), "Assets/Pellmont/Res/Audio/Box.mp3");
    EXPECT_EQ(clip->Channels(), c.channels);
    EXPECT_EQ(clip->Frequency(), c.rate);
    EXPECT_EQ(clip->Pcm().samples, c.samples);
    // A frame holds one sample per channel: the float stereo row has 4 samples, so 2 frames.
    EXPECT_EQ(clip->SampleFrames(), c.samples.size() / c.channels);
  }
}

TEST(AudioClip, LengthIsFramesOverRateAndEncodeRoundTrips) {
  PcmData pcm;
  pcm.sampleRate = 44100;
  pcm.channels = 2;
  // 44100 frames at 44100 Hz make exactly one second. Values past 32767 wrap in the cast, so the
  // round trip covers both signs in both channels.
  for (int i = 0; i < 44100; ++i) {
    pcm.samples.push_back(static_cast<int16_t>(i));
    pcm.samples.push_back(static_cast<int16_t>(-i));
  }
  std::vector<uint8_t> bytes = WavFile::Encode(pcm);
  // 44 is the plain header: 12 bytes of RIFF and WAVE, 24 of format chunk and 8 of data chunk
  // header. Each sample adds 2.
  EXPECT_EQ(bytes.size(), 44u + pcm.samples.size() * 2);
  auto clip = AudioClip::FromBytes("round", bytes);
  ASSERT_TRUE(clip);
  EXPECT_FLOAT_EQ(clip->Length(), 1.0f);
  EXPECT_EQ(clip->Pcm().samples, pcm.samples);
}

TEST(AudioClip, DecodesOggVorbis) {
  auto bytes = ReadFileBytes(std::string(VELTRANE_SOURCE_DIR) + "/tests/engine/audio/data/tone.ogg");
  ASSERT_TRUE(bytes);
  auto clip = AudioClip::FromBytes("tone.mp3", *bytes);
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->Channels(), 1);
  EXPECT_EQ(clip->Frequency(), 22050);
  EXPECT_NEAR(clip->Length(), 0.25f, 0.01f);
  // A 440 Hz tone at half scale: loud, but not clipped.
  int peak = 0;
  // Widened to int first, because the absolute value of -32768 does not fit in 16 bits.
  for (int16_t s : clip->Pcm().samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  EXPECT_GT(peak, 12000);
  EXPECT_LT(peak, 24000);
}

TEST(AudioClip, BadBytesGiveNoClipAndOneErrorLine) {
  std::vector<uint8_t> good = MakeWav(1, 1, 44100, 16, {1, 0, 2, 0});
  auto ogg = ReadFileBytes(std::string(VELTRANE_SOURCE_DIR) + "/tests/engine/audio/data/tone.ogg");
  ASSERT_TRUE(ogg);
  std::vector<uint8_t> brokenOgg(ogg->begin(), ogg->begin() + 200);
  std::vector<uint8_t> dataPastEnd = good;
  // The data chunk still declares 4 bytes, but 3 remain.
  dataPastEnd.resize(dataPastEnd.size() - 1);
  std::vector<uint8_t> mp3 = {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 0, 0xFF, 0xFB};

  struct BadCase {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* reason;
  };
  std::vector<BadCase> cases = {
      {"empty", {}, "unknown audio format"},
      {"mp3 bytes", mp3, "unknown audio format"},
      {"riff header only", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, "no format chunk"},
      {"data runs past the end", dataPastEnd, "past the end"},
      {"no samples", MakeWav(1, 1, 44100, 16, {}), "no samples"},
      {"three channels", MakeWav(1, 3, 44100, 16, {0, 0, 0, 0, 0, 0}), "channel count"},
      {"rate too low", MakeWav(1, 1, 100, 16, {0, 0}), "sample rate"},
      {"12-bit samples", MakeWav(1, 1, 44100, 12, {0, 0}), "sample size"},
      {"a-law", MakeWav(6, 1, 44100, 8, {0, 0}), "sample encoding"},
      {"float 64", MakeWav(3, 1, 44100, 64, std::vector<uint8_t>(8)), "sample size"},
      {"cut ogg", brokenOgg, "not decoded"},
  };
  // Every proper prefix of a good file fails cleanly, too.
  for (size_t n = 0; n < good.size(); ++n) {
    // The good file is 60 bytes long, so this adds 60 rows, from no bytes up to one byte short.
    // They stop in different places, so the check is for the wording their errors share.
    cases.push_back({"prefix", std::vector<uint8_t>(good.begin(), good.begin() + n), "not decoded"});
  }
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Created anew for each row, so the count of one error belongs to that row alone.
    LogCapture log;
    EXPECT_FALSE(AudioClip::FromBytes("bad.mp3", c.bytes));
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(c.reason, LogLevel::Error));
    EXPECT_TRUE(log.Contains("bad.mp3", LogLevel::Error));
  }
}

TEST(AudioClip, FromPcmRefusesMalformedSamples) {
  LogCapture log;
  // Three samples do not divide into two-channel frames.
  EXPECT_FALSE(AudioClip::FromPcm("odd", PcmData{44100, 2, {1, 2, 3}}));
  EXPECT_FALSE(AudioClip::FromPcm("empty", PcmData{44100, 1, {}}));
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 2);
  auto ok = AudioClip::FromPcm("ok", PcmData{44100, 1, {1, 2, 3}});
  ASSERT_TRUE(ok);
  // Both clips are alive during the comparison and share a name, so the id must come from
  // something other than the name.
  EXPECT_NE(ok->Id(), AudioClip::FromPcm("ok", PcmData{44100, 1, {1}})->Id());
}

}  // namespace
