/*
 * Turns an Ogg Vorbis file held in memory into interleaved 16-bit samples. libvorbisfile does the
 * decoding and reads the bytes through three callbacks that act like fread, fseek and ftell on a
 * MemoryStream. Decode checks the format first, then appends block after block until the stream
 * ends; a refusal on the way drops what was gathered.
 */
#include "engine/audio/VorbisFile.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>

namespace Engine {
namespace {

struct MemoryStream {
  const uint8_t* data;
  size_t size;
  size_t pos;
};

// Hands out whole items as fread does: size 4 and count 3 with 10 bytes left copies 8 and returns
// 2.
size_t ReadCb(void* ptr, size_t size, size_t count, void* source) {
  auto* s = static_cast<MemoryStream*>(source);
  if (size == 0) return 0;
  size_t want = size * count;
  size_t left = s->size - s->pos;
  size_t n = std::min(want, left) / size * size;
  std::memcpy(ptr, s->data + s->pos, n);
  s->pos += n;
  return n / size;
}

int SeekCb(void* source, ogg_int64_t offset, int whence) {
  auto* s = static_cast<MemoryStream*>(source);
  ogg_int64_t base = whence == SEEK_SET   ? 0
                     : whence == SEEK_CUR ? static_cast<ogg_int64_t>(s->pos)
                                          : static_cast<ogg_int64_t>(s->size);
  if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) return -1;
  ogg_int64_t target = base + offset;
  // Keeping pos within 0..size is what stops the subtraction in ReadCb from wrapping; the end
  // itself is allowed.
  if (target < 0 || target > static_cast<ogg_int64_t>(s->size)) return -1;
  s->pos = static_cast<size_t>(target);
  return 0;
}

long TellCb(void* source) { return static_cast<long>(static_cast<MemoryStream*>(source)->pos); }

}  // namespace

bool VorbisFile::LooksLike(const uint8_t* data, size_t size) { return size >= 4 && std::memcmp(data, "OggS", 4) == 0; }

std::optional<PcmData> VorbisFile::Decode(const uint8_t* data, size_t size, std::string* error) {
  auto fail = [error](const char* why) -> std::optional<PcmData> {
    if (error) *error = why;
    return std::nullopt;
  };
  if (!data || !LooksLike(data, size)) return fail("not an Ogg stream");
  MemoryStream stream{data, size, 0};
  // No close callback, because the bytes belong to the caller.
  ov_callbacks callbacks{ReadCb, SeekCb, nullptr, TellCb};
  OggVorbis_File vf;
  if (ov_open_callbacks(&stream, &vf, nullptr, 0, callbacks) != 0) return fail("not a Vorbis stream");
  // Set up after a successful open, so that every return below releases the decoder's state.
  struct Closer {
    OggVorbis_File* f;
    ~Closer() { ov_clear(f); }
  } closer{&vf};

  vorbis_info* info = ov_info(&vf, -1);
  if (!info) return fail("no stream information");
  if (info->channels < 1 || info->channels > kMaxChannels) return fail("unsupported channel count");
  if (info->rate < kMinSampleRate || info->rate > kMaxSampleRate) return fail("unsupported sample rate");
  PcmData pcm;
  pcm.channels = info->channels;
  pcm.sampleRate = static_cast<int>(info->rate);
  // Counted in values, not frames: 44100 Hz stereo allows 44100 × 600 × 2 = 52,920,000.
  const size_t maxValues = static_cast<size_t>(pcm.sampleRate) * kMaxClipSeconds * static_cast<size_t>(pcm.channels);

  char buffer[8192];
  int section = 0;
  int firstSection = -1;
  for (;;) {
    long n = ov_read(&vf, buffer, sizeof buffer, 0 /* little endian */, 2, 1, &section);
    if (n == 0) break;
    if (n == OV_HOLE) continue;  // a gap in the stream: skip it, as players do
    if (n < 0) return fail("corrupt Vorbis data");
    if (firstSection < 0) firstSection = section;
    // Chained streams may follow one another in a file; one with the same rate and channels simply
    // continues the clip.
    if (section != firstSection) {
      vorbis_info* now = ov_info(&vf, section);
      if (!now || now->channels != pcm.channels || now->rate != pcm.sampleRate) {
        return fail("stream format changes midway");
      }
    }
    size_t values = static_cast<size_t>(n) / 2;
    if (pcm.samples.size() + values > maxValues) return fail("clip too long");
    size_t at = pcm.samples.size();
    pcm.samples.resize(at + values);
    for (size_t i = 0; i < values; ++i) {
      // ov_read was asked for little-endian pairs, so the bytes 0x34 0x12 become 0x1234 whatever
      // the host's order.
      pcm.samples[at + i] =
          static_cast<int16_t>(static_cast<uint8_t>(buffer[2 * i]) | (static_cast<uint8_t>(buffer[2 * i + 1]) << 8));
    }
  }
  pcm.samples.resize(pcm.Frames() * static_cast<size_t>(pcm.channels));
  if (pcm.Frames() == 0) return fail("no samples");
  return pcm;
}

}  // namespace Engine
