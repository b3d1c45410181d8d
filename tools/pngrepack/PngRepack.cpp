/*
 * Decodes a PNG to raw pixels, filters each row with whichever of three simple filters scores
 * lowest, deflates the rows into a single IDAT chunk and builds a new file around it. The new file
 * is returned only after the engine's decoder has read it back to the same pixels. A nullopt from
 * any step tells the caller to keep the original bytes.
 */
#include "PngRepack.h"

#include <SDL.h>
#include <libdeflate.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "engine/render/PngDecoder.h"

namespace Veltrane::Tools::PngRepack {
namespace {

// PNG integers are big-endian, so the top byte goes first: 300 is written as 00 00 01 2C.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// The length field counts the body alone, while the CRC covers the type and the body but not the
// length. That is why `start` is taken after the length has been written.
void Chunk(std::vector<uint8_t>& out, std::string_view type, std::span<const uint8_t> body) {
  Put32(out, static_cast<uint32_t>(body.size()));
  const size_t start = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), body.begin(), body.end());
  Put32(out, libdeflate_crc32(0, out.data() + start, out.size() - start));
}

// The colour type of a PNG the fast decoder took (2 RGB, 6 RGBA), from its header.
int ColourType(std::span<const uint8_t> png) { return png.size() > 25 ? png[25] : -1; }

// The sum of the filtered bytes taken as signed: the usual estimate of how well a row compresses.
uint64_t Cost(const uint8_t* row, size_t n) {
  // A byte of 0xFF counts as -1 and costs 1, not 255, so small steps down are as cheap as small
  // steps up.
  uint64_t sum = 0;
  for (size_t i = 0; i < n; ++i) sum += static_cast<uint64_t>(std::abs(static_cast<int>(static_cast<int8_t>(row[i]))));
  return sum;
}

}  // namespace

std::optional<std::vector<uint8_t>> ForFastDecode(std::span<const uint8_t> png) {
  const int colour = ColourType(png);
  // Input too short to hold a header gives -1 and leaves here too. Past this point `bpp` is
  // exactly 3 or 4.
  if (colour != 2 && colour != 6) return std::nullopt;
  Engine::PngDecoder::Result decoded = Engine::PngDecoder::DecodeArgb(png);
  if (!decoded.surface) return std::nullopt;
  SDL_Surface* s = decoded.surface;
  const size_t w = static_cast<size_t>(s->w), h = static_cast<size_t>(s->h);
  const size_t bpp = colour == 6 ? 4 : 3;
  const size_t n = w * bpp;
  // The pixels as the file's own rows, top first.
  std::vector<uint8_t> pixels(n * h);
  for (size_t y = 0; y < h; ++y) {
    // `pitch` is the row stride in bytes and may exceed the pixel data, so each row's start is
    // computed from it.
    const uint32_t* in = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
    uint8_t* out = pixels.data() + y * n;
    for (size_t x = 0; x < w; ++x, out += bpp) {
      // ARGB words become R, G, B(, A) bytes: 0x80FF0010 is stored as FF 00 10 80.
      out[0] = static_cast<uint8_t>(in[x] >> 16);
      out[1] = static_cast<uint8_t>(in[x] >> 8);
      out[2] = static_cast<uint8_t>(in[x]);
      if (bpp == 4) out[3] = static_cast<uint8_t>(in[x] >> 24);
    }
  }
  SDL_FreeSurface(s);

  // Each row with the cheapest of none, sub and up.
  std::vector<uint8_t> filtered;
  filtered.reserve((n + 1) * h);
  std::vector<uint8_t> candidates[3] = {std::vector<uint8_t>(n), std::vector<uint8_t>(n), std::vector<uint8_t>(n)};
  for (size_t y = 0; y < h; ++y) {
    const uint8_t* row = pixels.data() + y * n;
    const uint8_t* prev = y > 0 ? row - n : nullptr;
    for (size_t i = 0; i < n; ++i) {
      candidates[0][i] = row[i];
      // The left neighbour is a whole pixel back, and the difference wraps modulo 256: 5 after 10
      // is stored as 251. Bytes without a neighbour subtract 0, as the PNG filters define.
      candidates[1][i] = static_cast<uint8_t>(row[i] - (i >= bpp ? row[i - bpp] : 0));
      candidates[2][i] = static_cast<uint8_t>(row[i] - (prev ? prev[i] : 0));
    }
    int best = 0;
    uint64_t bestCost = Cost(candidates[0].data(), n);
    for (int f = 1; f < 3; ++f) {
      const uint64_t c = Cost(candidates[f].data(), n);
      // Strictly less, so a tie keeps the lower filter number. The candidate index doubles as
      // PNG's filter type byte (0 none, 1 sub, 2 up), so the array order matters.
      if (c < bestCost) {
        best = f;
        bestCost = c;
      }
    }
    filtered.push_back(static_cast<uint8_t>(best));
    filtered.insert(filtered.end(), candidates[best].begin(), candidates[best].end());
  }

  libdeflate_compressor* compressor = libdeflate_alloc_compressor(12);
  if (!compressor) return std::nullopt;
  std::vector<uint8_t> idat(libdeflate_zlib_compress_bound(compressor, filtered.size()));
  const size_t packed =
      libdeflate_zlib_compress(compressor, filtered.data(), filtered.size(), idat.data(), idat.size());
  libdeflate_free_compressor(compressor);
  // The compressor reports failure as 0, and PNG limits a chunk's length to 31 bits.
  if (packed == 0 || packed > 0x7fffffffu) return std::nullopt;
  idat.resize(packed);

  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<uint8_t> header;
  Put32(header, static_cast<uint32_t>(w));
  Put32(header, static_cast<uint32_t>(h));
  // Eight bits per channel and the input's colour type, then the standard compression and filter
  // methods and no interlacing.
  header.insert(header.end(), {8, static_cast<uint8_t>(colour), 0, 0, 0});
  Chunk(out, "IHDR", header);
  Chunk(out, "IDAT", idat);
  Chunk(out, "IEND", {});

  // Only the same pixels, checked the way the game will read them.
  Engine::PngDecoder::Result again = Engine::PngDecoder::DecodeArgb(out);
  bool same = again.surface != nullptr;
  if (same) {
    for (size_t y = 0; y < h && same; ++y) {
      const uint32_t* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(again.surface->pixels) +
                                                              y * again.surface->pitch);
      const uint8_t* expected = pixels.data() + y * n;
      for (size_t x = 0; x < w && same; ++x) {
        const uint8_t* p = expected + x * bpp;
        // An RGB picture has no stored alpha, so it must come back fully opaque.
        const uint32_t a = bpp == 4 ? p[3] : 0xff;
        same = row[x] == (a << 24 | uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | uint32_t{p[2]});
      }
    }
    SDL_FreeSurface(again.surface);
  }
  if (!same) return std::nullopt;
  return out;
}

}  // namespace Veltrane::Tools::PngRepack
