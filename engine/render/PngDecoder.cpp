#include "engine/render/PngDecoder.h"

#include <SDL.h>
#include <libdeflate.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <tmmintrin.h>
#define VELTRANE_PNG_SSSE3 1
#endif

namespace Engine::PngDecoder {
namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr uint32_t kMaxSide = 16384;

uint32_t BigEndian32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

bool Is(const uint8_t* type, const char* name) { return std::memcmp(type, name, 4) == 0; }

// The Paeth filter from the second pixel of a row on (the first has no left neighbour).
template <int Bpp>
void PaethRest(const uint8_t* in, uint8_t* row, const uint8_t* prev, size_t n) {
#if defined(__SSE2__)
  // A pixel at a time, its channels side by side in 16-bit lanes: each pixel depends on the one
  // to its left, so this is what can go in parallel. Same choice as the bytewise rule: a when
  // |p - a| is smallest, else b when |p - b| is, else c (p = a + b - c).
  const __m128i zero = _mm_setzero_si128();
  auto load = [](const uint8_t* p) {
    uint32_t v = 0;
    std::memcpy(&v, p, Bpp);
    return _mm_cvtsi32_si128(static_cast<int>(v));
  };
  auto pick = [](__m128i when, __m128i then, __m128i otherwise) {
    return _mm_or_si128(_mm_and_si128(when, then), _mm_andnot_si128(when, otherwise));
  };
  auto abs16 = [&](__m128i x) { return _mm_max_epi16(x, _mm_sub_epi16(zero, x)); };
  __m128i a = _mm_unpacklo_epi8(load(row), zero);
  __m128i c = _mm_unpacklo_epi8(load(prev), zero);
  for (size_t i = Bpp; i + Bpp <= n; i += Bpp) {
    const __m128i b = _mm_unpacklo_epi8(load(prev + i), zero);
    const __m128i pa0 = _mm_sub_epi16(b, c);                                              // p - a
    const __m128i pb0 = _mm_sub_epi16(a, c);                                              // p - b
    const __m128i pa = abs16(pa0), pb = abs16(pb0), pc = abs16(_mm_add_epi16(pa0, pb0));  // p - c
    const __m128i smallest = _mm_min_epi16(pc, _mm_min_epi16(pa, pb));
    const __m128i nearest = pick(_mm_cmpeq_epi16(pa, smallest), a, pick(_mm_cmpeq_epi16(pb, smallest), b, c));
    const __m128i x = _mm_add_epi8(_mm_packus_epi16(nearest, zero), load(in + i));
    const uint32_t out = static_cast<uint32_t>(_mm_cvtsi128_si32(x));
    std::memcpy(row + i, &out, Bpp);
    a = _mm_unpacklo_epi8(x, zero);
    c = b;
  }
#else
  for (size_t i = Bpp; i < n; ++i) {
    const int a = row[i - Bpp], b = prev[i], c = prev[i - Bpp];
    const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    row[i] = static_cast<uint8_t>(in[i] + (pa <= pb && pa <= pc ? a : pb <= pc ? b : c));
  }
#endif
}

// The sub filter: each pixel adds the one to its left (a pixel at a time, its channels side by side).
template <int Bpp>
void SubRow(const uint8_t* in, uint8_t* row, size_t n) {
#if defined(__SSE2__)
  __m128i left = _mm_setzero_si128();
  for (size_t i = 0; i + Bpp <= n; i += Bpp) {
    uint32_t v = 0;
    std::memcpy(&v, in + i, Bpp);
    left = _mm_add_epi8(left, _mm_cvtsi32_si128(static_cast<int>(v)));
    const uint32_t out = static_cast<uint32_t>(_mm_cvtsi128_si32(left));
    std::memcpy(row + i, &out, Bpp);
  }
#else
  for (size_t i = 0; i < Bpp; ++i) row[i] = in[i];
  for (size_t i = Bpp; i < n; ++i) row[i] = static_cast<uint8_t>(in[i] + row[i - Bpp]);
#endif
}

// Undoes one row's filter: `in` filtered, `row` unfiltered, `prev` the previous unfiltered row
// (zeros for the first).
template <int Bpp>
bool Unfilter(uint8_t filter, const uint8_t* in, uint8_t* row, const uint8_t* prev, size_t n) {
  switch (filter) {
    case 0:
      std::memcpy(row, in, n);
      return true;
    case 1:
      SubRow<Bpp>(in, row, n);
      return true;
    case 2:
      for (size_t i = 0; i < n; ++i) row[i] = static_cast<uint8_t>(in[i] + prev[i]);
      return true;
    case 3:
      for (size_t i = 0; i < Bpp; ++i) row[i] = static_cast<uint8_t>(in[i] + (prev[i] >> 1));
      for (size_t i = Bpp; i < n; ++i) row[i] = static_cast<uint8_t>(in[i] + ((row[i - Bpp] + prev[i]) >> 1));
      return true;
    case 4:
      for (size_t i = 0; i < Bpp; ++i) row[i] = static_cast<uint8_t>(in[i] + prev[i]);
      PaethRest<Bpp>(in, row, prev, n);
      return true;
    default:
      return false;
  }
}

// One unfiltered row of RGB (Bpp 3) or RGBA (Bpp 4) pixels from `x` on, as ARGB8888 words; the AND
// of their alphas.
template <int Bpp>
uint32_t ToArgbFrom(const uint8_t* row, uint32_t* dst, uint32_t x, uint32_t w) {
  uint32_t alphas = 0xff;
  for (; x < w; ++x) {
    const uint8_t* p = row + static_cast<size_t>(x) * Bpp;
    const uint32_t a = Bpp == 4 ? p[3] : 0xff;
    alphas &= a;
    dst[x] = a << 24 | uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | uint32_t{p[2]};
  }
  return alphas;
}

#ifdef VELTRANE_PNG_SSSE3
// The same four pixels at a time, each pixel's bytes put in place by one byte shuffle; the last few
// pixels (those whose 16-byte load would pass the row's end) the plain way.
template <int Bpp>
__attribute__((target("ssse3"))) uint32_t ToArgbSsse3(const uint8_t* row, uint32_t* dst, uint32_t w) {
  // Memory order of an ARGB8888 word: B, G, R, A. 0x80 makes a zero byte (RGB: the alpha, set after).
  const __m128i order = Bpp == 4 ? _mm_setr_epi8(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15)
                                 : _mm_setr_epi8(2, 1, 0, -128, 5, 4, 3, -128, 8, 7, 6, -128, 11, 10, 9, -128);
  const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xff000000u));
  __m128i alphas = opaque;
  const size_t n = static_cast<size_t>(w) * Bpp;
  uint32_t x = 0;
  for (; static_cast<size_t>(x) * Bpp + 16 <= n; x += 4) {
    const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + static_cast<size_t>(x) * Bpp));
    __m128i px = _mm_shuffle_epi8(in, order);
    if constexpr (Bpp == 3) {
      px = _mm_or_si128(px, opaque);
    } else {
      alphas = _mm_and_si128(alphas, px);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), px);
  }
  uint32_t lanes[4];
  _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes), alphas);
  const uint32_t vectorAlphas = (lanes[0] & lanes[1] & lanes[2] & lanes[3]) >> 24;
  return vectorAlphas & ToArgbFrom<Bpp>(row, dst, x, w);
}
#endif

template <int Bpp>
uint32_t ToArgb(const uint8_t* row, uint32_t* dst, uint32_t w) {
#ifdef VELTRANE_PNG_SSSE3
  static const bool ssse3 = __builtin_cpu_supports("ssse3");
  if (ssse3) return ToArgbSsse3<Bpp>(row, dst, w);
#endif
  return ToArgbFrom<Bpp>(row, dst, 0, w);
}

// Unfilters the inflated rows and writes them to `out` as ARGB8888; false for a bad filter byte.
// `raw` may lie in the tail of `out`'s own pixels: row y of `raw` is read before row y of `out` is
// written, and writing that row never reaches the rows of `raw` after it.
template <int Bpp>
bool Convert(const uint8_t* raw, uint32_t w, uint32_t h, SDL_Surface* out, bool& opaque) {
  const size_t n = static_cast<size_t>(w) * Bpp;
  std::vector<uint8_t> rows(2 * n, 0);  // the previous row and this one, unfiltered
  uint8_t* prev = rows.data();
  uint8_t* row = rows.data() + n;
  uint32_t alphas = 0xff;
  for (uint32_t y = 0; y < h; ++y) {
    const uint8_t* line = raw + static_cast<size_t>(y) * (n + 1);
    if (!Unfilter<Bpp>(line[0], line + 1, row, prev, n)) return false;
    uint32_t* dst =
        reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(out->pixels) + static_cast<size_t>(y) * out->pitch);
    alphas &= ToArgb<Bpp>(row, dst, w);
    std::swap(prev, row);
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
  // The image data: the one chunk's bytes where they are, or several chunks' joined.
  std::span<const uint8_t> idat;
  std::vector<uint8_t> joined;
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
      if (idat.empty()) {
        idat = {body, len};
      } else {
        if (joined.empty()) joined.assign(idat.begin(), idat.end());
        joined.insert(joined.end(), body, body + len);
        idat = joined;
      }
    } else if (Is(type, "IEND")) {
      ended = true;
    } else if (Is(type, "tRNS") || (type[0] & 0x20) == 0) {
      // A transparent colour, or a critical chunk other than the palette: the general decoder's.
      if (!Is(type, "PLTE")) return {};
    }
    p += 12 + static_cast<size_t>(len);
  }
  if (!ended || idat.empty()) return {};
  SDL_Surface* out =
      SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(w), static_cast<int>(h), 32, SDL_PIXELFORMAT_ARGB8888);
  if (!out) return {};
  // RGB rows inflate into the tail of the picture itself (they are smaller than its rows): no
  // buffer of their own to allocate and touch.
  const size_t rawSize = (static_cast<size_t>(w) * bpp + 1) * h;
  const size_t outSize = static_cast<size_t>(out->pitch) * h;
  std::vector<uint8_t> separate;
  uint8_t* raw = nullptr;
  if (rawSize <= outSize && static_cast<size_t>(out->pitch) == static_cast<size_t>(w) * 4) {
    raw = static_cast<uint8_t*>(out->pixels) + (outSize - rawSize);
  } else {
    separate.resize(rawSize);
    raw = separate.data();
  }
  libdeflate_decompressor* inflater = libdeflate_alloc_decompressor();
  size_t got = 0;
  const libdeflate_result rc = inflater
                                   ? libdeflate_zlib_decompress(inflater, idat.data(), idat.size(), raw, rawSize, &got)
                                   : LIBDEFLATE_BAD_DATA;
  if (inflater) libdeflate_free_decompressor(inflater);
  Result r;
  const bool ok = rc == LIBDEFLATE_SUCCESS && got == rawSize &&
                  (bpp == 3 ? Convert<3>(raw, w, h, out, r.opaque) : Convert<4>(raw, w, h, out, r.opaque));
  if (!ok) {
    SDL_FreeSurface(out);
    return {};
  }
  r.surface = out;
  return r;
}

}  // namespace Engine::PngDecoder
