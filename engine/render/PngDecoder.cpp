#include "engine/render/PngDecoder.h"

#include <SDL.h>
#include <libdeflate.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace Engine::PngDecoder {
namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr uint32_t kMaxSide = 16384;

uint32_t BigEndian32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

bool Is(const uint8_t* type, const char* name) { return std::memcmp(type, name, 4) == 0; }

uint8_t Paeth(uint8_t a, uint8_t b, uint8_t c) {
  int p = a + b - c;
  int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

// Undoes one row's filter in place; `prev` is the previous unfiltered row (zeros for the first).
template <int Bpp>
bool Unfilter(uint8_t filter, uint8_t* row, const uint8_t* prev, size_t n) {
  switch (filter) {
    case 0:
      return true;
    case 1:
      for (size_t i = Bpp; i < n; ++i) row[i] = static_cast<uint8_t>(row[i] + row[i - Bpp]);
      return true;
    case 2:
      for (size_t i = 0; i < n; ++i) row[i] = static_cast<uint8_t>(row[i] + prev[i]);
      return true;
    case 3:
      for (size_t i = 0; i < Bpp; ++i) row[i] = static_cast<uint8_t>(row[i] + (prev[i] >> 1));
      for (size_t i = Bpp; i < n; ++i) row[i] = static_cast<uint8_t>(row[i] + ((row[i - Bpp] + prev[i]) >> 1));
      return true;
    case 4:
      for (size_t i = 0; i < Bpp; ++i) row[i] = static_cast<uint8_t>(row[i] + prev[i]);
      for (size_t i = Bpp; i < n; ++i)
        row[i] = static_cast<uint8_t>(row[i] + Paeth(row[i - Bpp], prev[i], prev[i - Bpp]));
      return true;
    default:
      return false;
  }
}

// Unfilters the inflated rows and writes them to `out` as ARGB8888; false for a bad filter byte.
template <int Bpp>
bool Convert(uint8_t* raw, uint32_t w, uint32_t h, SDL_Surface* out, bool& opaque) {
  const size_t n = static_cast<size_t>(w) * Bpp;
  const std::vector<uint8_t> zeros(n, 0);
  const uint8_t* prev = zeros.data();
  uint32_t alphas = 0xff;
  for (uint32_t y = 0; y < h; ++y) {
    uint8_t* line = raw + static_cast<size_t>(y) * (n + 1);
    uint8_t* row = line + 1;
    if (!Unfilter<Bpp>(line[0], row, prev, n)) return false;
    uint32_t* dst =
        reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(out->pixels) + static_cast<size_t>(y) * out->pitch);
    for (uint32_t x = 0; x < w; ++x) {
      const uint8_t* p = row + static_cast<size_t>(x) * Bpp;
      const uint32_t a = Bpp == 4 ? p[3] : 0xff;
      alphas &= a;
      dst[x] = a << 24 | uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | uint32_t{p[2]};
    }
    prev = row;
  }
  opaque = alphas == 0xff;
  return true;
}

}  // namespace

Result DecodeArgb(std::span<const uint8_t> bytes) {
  if (bytes.size() < 8 + 25 || std::memcmp(bytes.data(), kSignature, 8) != 0) return {};
  const uint8_t* data = bytes.data();
  const size_t size = bytes.size();
  uint32_t w = 0, h = 0;
  int bpp = 0;
  std::vector<uint8_t> idat;
  bool ended = false;
  for (size_t p = 8; p < size && !ended;) {
    if (size - p < 12) return {};
    const uint32_t len = BigEndian32(data + p);
    if (len > size - p - 12) return {};
    const uint8_t* type = data + p + 4;
    const uint8_t* body = type + 4;
    if (libdeflate_crc32(0, type, len + 4) != BigEndian32(body + len)) return {};
    if (p == 8) {
      // The header: 8-bit RGB (2) or RGBA (6), deflate, standard filters, not interlaced.
      if (!Is(type, "IHDR") || len != 13) return {};
      w = BigEndian32(body);
      h = BigEndian32(body + 4);
      if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide || body[8] != 8 || body[10] != 0 || body[11] != 0 ||
          body[12] != 0)
        return {};
      if (body[9] == 2) {
        bpp = 3;
      } else if (body[9] == 6) {
        bpp = 4;
      } else {
        return {};
      }
    } else if (Is(type, "IDAT")) {
      idat.insert(idat.end(), body, body + len);
    } else if (Is(type, "IEND")) {
      ended = true;
    } else if (Is(type, "tRNS") || (type[0] & 0x20) == 0) {
      // A transparent colour, or a critical chunk other than the palette: the general decoder's.
      if (!Is(type, "PLTE")) return {};
    }
    p += 12 + static_cast<size_t>(len);
  }
  if (!ended || idat.empty()) return {};
  const size_t rowBytes = static_cast<size_t>(w) * bpp + 1;
  std::vector<uint8_t> raw(rowBytes * h);
  libdeflate_decompressor* inflater = libdeflate_alloc_decompressor();
  if (!inflater) return {};
  size_t got = 0;
  const libdeflate_result rc =
      libdeflate_zlib_decompress(inflater, idat.data(), idat.size(), raw.data(), raw.size(), &got);
  libdeflate_free_decompressor(inflater);
  if (rc != LIBDEFLATE_SUCCESS || got != raw.size()) return {};
  SDL_Surface* out =
      SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(w), static_cast<int>(h), 32, SDL_PIXELFORMAT_ARGB8888);
  if (!out) return {};
  Result r;
  const bool ok = bpp == 3 ? Convert<3>(raw.data(), w, h, out, r.opaque) : Convert<4>(raw.data(), w, h, out, r.opaque);
  if (!ok) {
    SDL_FreeSurface(out);
    return {};
  }
  r.surface = out;
  return r;
}

}  // namespace Engine::PngDecoder
