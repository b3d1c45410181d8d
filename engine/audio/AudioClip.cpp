/*
 * Makes clips from encoded bytes or from ready samples. Both factories end in the private
 * constructor, so a clip exists only once a decoder has succeeded or the samples have passed the
 * checks here. Every refusal goes through Refuse, which logs the reason and answers null.
 */
#include "engine/audio/AudioClip.h"

#include <atomic>

#include "engine/audio/VorbisFile.h"
#include "engine/audio/WavFile.h"
#include "engine/core/Log.h"
#include "engine/core/StringUtil.h"

namespace Engine {
namespace {
// Atomic, so clips made on different threads still get distinct ids.
std::atomic<uint64_t> nextClipId{1};

std::shared_ptr<AudioClip> Refuse(const std::string& name, const std::string& why) {
  Log::Error(StrFormat("audio clip \"{0}\" not decoded: {1}", name, why));
  return nullptr;
}
}  // namespace

AudioClip::AudioClip(std::string name, PcmData pcm)
    : name_(std::move(name)), pcm_(std::move(pcm)), id_(nextClipId.fetch_add(1)) {}

std::shared_ptr<AudioClip> AudioClip::FromBytes(std::string name, const uint8_t* data, size_t size) {
  std::string error;
  std::optional<PcmData> pcm;
  // The null test comes first, so neither format check sees a null pointer; null data is refused
  // as an unknown format.
  if (data && WavFile::LooksLike(data, size)) {
    pcm = WavFile::Decode(data, size, &error);
  } else if (data && VorbisFile::LooksLike(data, size)) {
    pcm = VorbisFile::Decode(data, size, &error);
  } else {
    error = "unknown audio format";
  }
  if (!pcm) return Refuse(name, error);
  return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), std::move(*pcm)));
}

std::shared_ptr<AudioClip> AudioClip::FromPcm(std::string name, PcmData pcm) {
  if (pcm.channels < 1 || pcm.channels > kMaxChannels) return Refuse(name, "unsupported channel count");
  if (pcm.sampleRate < kMinSampleRate || pcm.sampleRate > kMaxSampleRate) {
    return Refuse(name, "unsupported sample rate");
  }
  // Seven samples in two channels leave 7 % 2 = 1 and are refused. The channel check above must
  // run first, as it keeps this divisor from being zero.
  if (pcm.samples.empty() || pcm.samples.size() % static_cast<size_t>(pcm.channels) != 0) {
    return Refuse(name, "no whole frames of samples");
  }
  return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), std::move(pcm)));
}

}  // namespace Engine
