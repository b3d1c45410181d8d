/*
 * Reads WAV bytes into 16-bit samples and writes such samples back out. Decode walks the chunks,
 * has ReadFormat vet the format chunk, stops at the sample data and converts value by value with
 * ToS16. The later steps count on ReadFormat's checks: the block size they divide by is non-zero
 * and fits the channels and sample width. Numbers are put together byte by byte, so the host's
 * byte order and alignment do not matter.
 */
#include "engine/audio/WavFile.h"

#include <cmath>
#include <cstring>

namespace Engine {
namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>((v >> (8 * i)) & 0xFF));
}

// Returns false so that a check can set the reason and leave in one statement.
bool Fail(std::string* error, const char* why) {
  if (error) *error = why;
  return false;
}

struct Format {
  uint16_t tag = 0;
  int channels = 0;
  int rate = 0;
  int bits = 0;
  int blockAlign = 0;
};

bool ReadFormat(const uint8_t* p, uint32_t size, Format& f, std::string* error) {
  if (size < 16) return Fail(error, "format chunk too short");
  f.tag = U16(p);
  f.channels = U16(p + 2);
  uint32_t rate = U32(p + 4);
  f.blockAlign = U16(p + 12);
  f.bits = U16(p + 14);
  if (f.tag == kFormatExtensible) {
    // cbSize, valid bits, channel mask, then the sub-format GUID whose first two bytes are the tag.
    if (size < 40) return Fail(error, "extensible format chunk too short");
    // From here on the real encoding replaces the extensible tag, so the checks below treat both
    // layouts alike.
    f.tag = U16(p + 24);
  }
  if (f.tag != kFormatPcm && f.tag != kFormatFloat) return Fail(error, "unsupported sample encoding");
  if (f.channels < 1 || f.channels > kMaxChannels) return Fail(error, "unsupported channel count");
  if (rate < static_cast<uint32_t>(kMinSampleRate) || rate > static_cast<uint32_t>(kMaxSampleRate)) {
    return Fail(error, "unsupported sample rate");
  }
  f.rate = static_cast<int>(rate);
  bool bitsOk = f.tag == kFormatFloat ? f.bits == 32 : (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32);
  if (!bitsOk) return Fail(error, "unsupported sample size");
  // Stereo 24-bit must say 2 × 24 / 8 = 6 bytes; Decode steps through the samples on the strength
  // of this.
  if (f.blockAlign != f.channels * f.bits / 8) return Fail(error, "inconsistent block alignment");
  return true;
}

int16_t ToS16(const uint8_t* p, const Format& f) {
  if (f.tag == kFormatFloat) {
    float v;
    uint32_t raw = U32(p);
    std::memcpy(&v, &raw, 4);
    if (!std::isfinite(v)) return 0;
    // Clamp first: 1.5 would scale past what int16_t can hold. Full scale maps to ±32767, so
    // floats do not produce -32768.
    v = std::fmax(-1.0f, std::fmin(1.0f, v));
    return static_cast<int16_t>(std::lrint(v * 32767.0f));
  }
  switch (f.bits) {
    case 8:
      // 8-bit samples are unsigned with silence at 128: 0 becomes -32768, 128 becomes 0 and 255
      // becomes 32512.
      return static_cast<int16_t>((static_cast<int>(p[0]) - 128) << 8);
    case 16:
      return static_cast<int16_t>(U16(p));
    case 24:
      // Wider integers keep their top 16 bits, which sit in the last two bytes: 0x56 0x34 0x12
      // reads as 0x1234.
      return static_cast<int16_t>(U16(p + 1));
    default:
      return static_cast<int16_t>(U16(p + 2));
  }
}

}  // namespace

bool WavFile::LooksLike(const uint8_t* data, size_t size) {
  return size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WAVE", 4) == 0;
}

std::optional<PcmData> WavFile::Decode(const uint8_t* data, size_t size, std::string* error) {
  if (!data || !LooksLike(data, size)) {
    Fail(error, "not a RIFF/WAVE file");
    return std::nullopt;
  }
  Format format;
  bool haveFormat = false;
  const uint8_t* samples = nullptr;
  size_t sampleBytes = 0;
  size_t pos = 12;
  while (pos + 8 <= size) {
    const uint8_t* chunk = data + pos;
    uint32_t chunkSize = U32(chunk + 4);
    size_t bodyPos = pos + 8;
    // Compared with what is left rather than added to pos, so a huge size cannot wrap; the loop
    // condition keeps bodyPos within size.
    if (chunkSize > size - bodyPos) {
      Fail(error, "chunk runs past the end of the file");
      return std::nullopt;
    }
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (!ReadFormat(data + bodyPos, chunkSize, format, error)) return std::nullopt;
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      samples = data + bodyPos;
      sampleBytes = chunkSize;
      // Chunks after the samples are not looked at, so the format chunk has to come first.
      break;
    }
    pos = bodyPos + chunkSize + (chunkSize & 1);  // chunks are padded to even sizes
  }
  if (!haveFormat) {
    Fail(error, "no format chunk before the samples");
    return std::nullopt;
  }
  if (!samples) {
    Fail(error, "no data chunk");
    return std::nullopt;
  }
  // A trailing part of a frame is dropped: 10 bytes at 4 a frame give 2 frames.
  size_t frames = sampleBytes / static_cast<size_t>(format.blockAlign);
  if (frames == 0) {
    Fail(error, "no samples");
    return std::nullopt;
  }
  if (frames > static_cast<size_t>(format.rate) * kMaxClipSeconds) {
    Fail(error, "clip too long");
    return std::nullopt;
  }
  PcmData pcm;
  pcm.sampleRate = format.rate;
  pcm.channels = format.channels;
  pcm.samples.resize(frames * static_cast<size_t>(format.channels));
  size_t bytesPerSample = static_cast<size_t>(format.bits / 8);
  for (size_t i = 0; i < pcm.samples.size(); ++i) pcm.samples[i] = ToS16(samples + i * bytesPerSample, format);
  return pcm;
}

std::vector<uint8_t> WavFile::Encode(const PcmData& pcm) {
  size_t dataBytes = pcm.samples.size() * 2;
  std::vector<uint8_t> out;
  out.reserve(44 + dataBytes);
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  // The RIFF size leaves out its own 8-byte header: 4 for WAVE, 24 for the format chunk, 8 for the
  // data header, then the samples. With 400 sample bytes it is 436 and the file is 444.
  Put32(out, static_cast<uint32_t>(36 + dataBytes));
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Put32(out, 16);
  Put16(out, kFormatPcm);
  Put16(out, static_cast<uint16_t>(pcm.channels));
  Put32(out, static_cast<uint32_t>(pcm.sampleRate));
  Put32(out, static_cast<uint32_t>(pcm.sampleRate * pcm.channels * 2));
  Put16(out, static_cast<uint16_t>(pcm.channels * 2));
  Put16(out, 16);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  Put32(out, static_cast<uint32_t>(dataBytes));
  size_t at = out.size();
  out.resize(at + dataBytes);
  for (size_t i = 0; i < pcm.samples.size(); ++i) {
    // Split as unsigned, low byte first: -2 is 0xFFFE and is written as 0xFE 0xFF.
    auto v = static_cast<uint16_t>(pcm.samples[i]);
    out[at + 2 * i] = static_cast<uint8_t>(v & 0xFF);
    out[at + 2 * i + 1] = static_cast<uint8_t>(v >> 8);
  }
  return out;
}

}  // namespace Engine
