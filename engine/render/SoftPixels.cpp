#include "engine/render/SoftPixels.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Engine::SoftPixels {
namespace {

// x / 255, truncated, for x up to 255 * 255.
inline uint32_t Div255(uint32_t x) { return (x + 1 + (x >> 8)) >> 8; }

constexpr double kPi = 3.14159265358979323846;

}  // namespace

void BlendFill(uint8_t* pixels, int pitch, Layout layout, const SDL_Rect& rect, uint8_t r, uint8_t g, uint8_t b,
               uint8_t a) {
  if (rect.w <= 0 || rect.h <= 0) return;
  const uint32_t inva = 255u - a;
  const uint32_t pr = r * uint32_t{a} / 255, pg = g * uint32_t{a} / 255, pb = b * uint32_t{a} / 255;
  // The colour added to every scaled pixel, and what is kept of the top byte.
  const bool keepAlpha = layout == Layout::Argb;
  const uint32_t add = (keepAlpha ? uint32_t{a} << 24 : 0) | pr << 16 | pg << 8 | pb;
  const uint32_t mask = keepAlpha ? 0xffffffffu : 0x00ffffffu;
  auto one = [&](uint32_t p) {
    const uint32_t c0 = Div255((p & 0xff) * inva), c1 = Div255((p >> 8 & 0xff) * inva);
    const uint32_t c2 = Div255((p >> 16 & 0xff) * inva), c3 = Div255((p >> 24) * inva);
    return ((c3 << 24 | c2 << 16 | c1 << 8 | c0) + add) & mask;
  };
#if defined(__SSE2__)
  const __m128i vinva = _mm_set1_epi16(static_cast<short>(inva));
  const __m128i one16 = _mm_set1_epi16(1);
  const __m128i zero = _mm_setzero_si128();
  const __m128i vadd = _mm_set1_epi32(static_cast<int>(add));
  const __m128i vmask = _mm_set1_epi32(static_cast<int>(mask));
  auto scale = [&](__m128i v) {
    __m128i x = _mm_mullo_epi16(v, vinva);
    x = _mm_add_epi16(_mm_add_epi16(x, one16), _mm_srli_epi16(x, 8));
    return _mm_srli_epi16(x, 8);
  };
#endif
  for (int y = 0; y < rect.h; ++y) {
    uint32_t* row = reinterpret_cast<uint32_t*>(pixels + static_cast<size_t>(rect.y + y) * pitch) + rect.x;
    int x = 0;
#if defined(__SSE2__)
    for (; x + 4 <= rect.w; x += 4) {
      __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
      __m128i lo = scale(_mm_unpacklo_epi8(p, zero)), hi = scale(_mm_unpackhi_epi8(p, zero));
      __m128i out = _mm_add_epi8(_mm_packus_epi16(lo, hi), vadd);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), _mm_and_si128(out, vmask));
    }
#endif
    for (; x < rect.w; ++x) row[x] = one(row[x]);
  }
}

Rotation RotationOf(int w, int h, double angleDegrees, SDL_FPoint center) {
  const double rad = angleDegrees * (kPi / 180.0);
  const double s = std::sin(rad), c = std::cos(rad);
  // The picture's outer pixel centres, rotated about the centre.
  double xs[4], ys[4];
  const double px[4] = {0.5, w - 0.5, 0.5, w - 0.5}, py[4] = {0.5, 0.5, h - 0.5, h - 0.5};
  for (int i = 0; i < 4; ++i) {
    const double dx = px[i] - center.x, dy = py[i] - center.y;
    xs[i] = c * dx - s * dy + center.x;
    ys[i] = s * dx + c * dy + center.y;
  }
  const int minX = static_cast<int>(std::floor(std::min(std::min(xs[0], xs[1]), std::min(xs[2], xs[3]))));
  const int maxX = static_cast<int>(std::ceil(std::max(std::max(xs[0], xs[1]), std::max(xs[2], xs[3]))));
  const int minY = static_cast<int>(std::floor(std::min(std::min(ys[0], ys[1]), std::min(ys[2], ys[3]))));
  const int maxY = static_cast<int>(std::ceil(std::max(std::max(ys[0], ys[1]), std::max(ys[2], ys[3]))));
  Rotation r;
  r.box = {minX, minY, maxX - minX, maxY - minY};
  // Sampling walks back from the screen to the picture: the opposite turn.
  r.sine = -s;
  r.cosine = c;
  return r;
}

namespace {

// One bilinear sample in SDL's rotation arithmetic, a channel at a time (the reference the vector
// form below follows exactly).
inline uint32_t Sample(const uint8_t* c00, const uint8_t* c01, const uint8_t* c10, const uint8_t* c11, int ex, int ey) {
  uint32_t v = 0;
  for (int ch = 0; ch < 4; ++ch) {
    const int t1 = ((((c01[ch] - c00[ch]) * ex) >> 16) + c00[ch]) & 0xff;
    const int t2 = ((((c11[ch] - c10[ch]) * ex) >> 16) + c10[ch]) & 0xff;
    v |= static_cast<uint32_t>(static_cast<uint8_t>((((t2 - t1) * ey) >> 16) + t1)) << (8 * ch);
  }
  return v;
}

// Where a sample reads: the top-left corner of its 2 x 2 cell and the fractions.
struct Cell {
  const uint8_t* top;  // the cell's top-left pixel (before mirroring)
  int ex, ey;
  uint32_t* out;
};

int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && (a < 0) ? 1 : 0); }
int64_t CeilDiv(int64_t a, int64_t b) { return -FloorDiv(-a, b); }

// The x >= 0 (as [first, end)) for which lo <= s0 + x * step < hi.
void Span(int64_t s0, int64_t step, int64_t lo, int64_t hi, int64_t& first, int64_t& end) {
  if (step == 0) {
    first = 0;
    end = s0 >= lo && s0 < hi ? INT64_MAX : 0;
  } else if (step > 0) {
    first = CeilDiv(lo - s0, step);
    end = CeilDiv(hi - s0, step);
  } else {
    first = FloorDiv(s0 - hi, -step) + 1;
    end = FloorDiv(s0 - lo, -step) + 1;
  }
}

#if defined(__SSE2__)
// (d * f) >> 16 for d in [-255, 255] and f in [0, 65535], in 16-bit lanes: the signed high product
// with f read as signed, plus d where f has its top bit (f = signed f + 65536 there).
inline __m128i MulFraction(__m128i d, __m128i f, __m128i fTop) {
  return _mm_add_epi16(_mm_mulhi_epi16(d, f), _mm_and_si128(d, fTop));
}
#endif

}  // namespace

void RotateBilinear(const uint8_t* src, int srcPitch, int w, int h, uint8_t* out, int outPitch,
                    const Rotation& rotation, SDL_FPoint center, bool flipX, bool flipY, const SDL_Rect& part) {
  const int isin = static_cast<int>(rotation.sine * 65536.0), icos = static_cast<int>(rotation.cosine * 65536.0);
  const int cx = static_cast<int>(center.x * 65536.0), cy = static_cast<int>(center.y * 65536.0);
  constexpr int kHalf = 1 << 15;
  const int lastX = w - 1, lastY = h - 1;
  // A cell's corners, mirrored as the picture is.
  auto corners = [&](const uint8_t* top, const uint8_t*& c00, const uint8_t*& c01, const uint8_t*& c10,
                     const uint8_t*& c11) {
    c00 = top;
    c01 = top + 4;
    c10 = top + srcPitch;
    c11 = top + srcPitch + 4;
    if (flipX) {
      std::swap(c00, c01);
      std::swap(c10, c11);
    }
    if (flipY) {
      std::swap(c00, c10);
      std::swap(c01, c11);
    }
  };
  auto one = [&](const Cell& c) {
    const uint8_t *c00, *c01, *c10, *c11;
    corners(c.top, c00, c01, c10, c11);
    *c.out = Sample(c00, c01, c10, c11, c.ex, c.ey);
  };
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  // Two samples at once, each pixel's four channels in 16-bit lanes.
  auto two = [&](const Cell& a, const Cell& b) {
    auto row = [&](const uint8_t* p) {
      return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), zero);
    };
    // Each row of a cell as [left, right] pixels, mirrored horizontally by swapping the halves.
    auto rows = [&](const Cell& c, __m128i& top, __m128i& bottom) {
      const uint8_t* t = c.top;
      const uint8_t* u = c.top + srcPitch;
      if (flipY) std::swap(t, u);
      top = row(t);
      bottom = row(u);
      if (flipX) {
        top = _mm_shuffle_epi32(top, _MM_SHUFFLE(1, 0, 3, 2));
        bottom = _mm_shuffle_epi32(bottom, _MM_SHUFFLE(1, 0, 3, 2));
      }
    };
    __m128i at, ab, bt, bb;
    rows(a, at, ab);
    rows(b, bt, bb);
    const __m128i c00 = _mm_unpacklo_epi64(at, bt), c01 = _mm_unpackhi_epi64(at, bt);
    const __m128i c10 = _mm_unpacklo_epi64(ab, bb), c11 = _mm_unpackhi_epi64(ab, bb);
    auto lanes = [](int fa, int fb) {
      return _mm_set_epi16(static_cast<short>(fb), static_cast<short>(fb), static_cast<short>(fb),
                           static_cast<short>(fb), static_cast<short>(fa), static_cast<short>(fa),
                           static_cast<short>(fa), static_cast<short>(fa));
    };
    const __m128i ex = lanes(a.ex, b.ex), ey = lanes(a.ey, b.ey);
    const __m128i exTop = _mm_srai_epi16(ex, 15), eyTop = _mm_srai_epi16(ey, 15);
    const __m128i t1 = _mm_add_epi16(MulFraction(_mm_sub_epi16(c01, c00), ex, exTop), c00);
    const __m128i t2 = _mm_add_epi16(MulFraction(_mm_sub_epi16(c11, c10), ex, exTop), c10);
    const __m128i v = _mm_add_epi16(MulFraction(_mm_sub_epi16(t2, t1), ey, eyTop), t1);
    const __m128i packed = _mm_packus_epi16(v, v);
    *a.out = static_cast<uint32_t>(_mm_cvtsi128_si32(packed));
    *b.out = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(packed, 4)));
  };
#endif
  const int x0 = std::max(part.x, 0), x1 = std::min(part.x + part.w, rotation.box.w);
  const int y0 = std::max(part.y, 0), y1 = std::min(part.y + part.h, rotation.box.h);
  for (int y = y0; y < y1; ++y) {
    uint32_t* o = reinterpret_cast<uint32_t*>(out + static_cast<size_t>(y) * outPitch);
    // Each row starts from its first pixel and steps along it, as SDL's rotation does.
    const double fromX = rotation.box.x + 0.5 - center.x, fromY = rotation.box.y + y + 0.5 - center.y;
    int sx = static_cast<int>((icos * fromX - isin * fromY) + cx - kHalf);
    int sy = static_cast<int>((isin * fromX + icos * fromY) + cy - kHalf);
    // The row's pixels whose sample falls inside the picture's inner cells: where both coordinates
    // do (each a linear walk, so one span of the row).
    int64_t first = x0, end = x1;
    auto keep = [&](int64_t s0, int64_t step, int last, bool flip) {
      // The sample's cell index lies in [0, last) (mirrored: last - index does).
      const int64_t lo = flip ? int64_t{1} << 16 : 0, hi = (int64_t{last} + (flip ? 1 : 0)) << 16;
      int64_t from, to;
      Span(s0, step, lo, hi, from, to);
      first = std::max(first, from);
      end = std::min(end, to);
    };
    keep(sx, icos, lastX, flipX);
    keep(sy, isin, lastY, flipY);
    first = std::min<int64_t>(first, x1);
    if (end < first) end = first;
    for (int x = x0; x < first && x < x1; ++x) o[x] = 0;
    for (int64_t x = std::max<int64_t>(end, x0); x < x1; ++x) o[x] = 0;
    sx += static_cast<int>(first) * icos;
    sy += static_cast<int>(first) * isin;
    Cell pending{};
    bool havePending = false;
    for (int x = static_cast<int>(first); x < end; ++x, sx += icos, sy += isin) {
      int px = sx >> 16, py = sy >> 16;
      if (flipX) px = lastX - px;
      if (flipY) py = lastY - py;
      const uint8_t* top = src + static_cast<size_t>(py) * srcPitch + static_cast<size_t>(px) * 4;
      // A cell of clear black (a picture's empty parts) samples to 0.
      uint64_t upper, lower;
      std::memcpy(&upper, top, 8);
      std::memcpy(&lower, top + srcPitch, 8);
      if ((upper | lower) == 0) {
        o[x] = 0;
        continue;
      }
      const Cell cell{top, sx & 0xffff, sy & 0xffff, o + x};
#if defined(__SSE2__)
      if (havePending) {
        two(pending, cell);
        havePending = false;
      } else {
        pending = cell;
        havePending = true;
      }
#else
      one(cell);
#endif
    }
    if (havePending) one(pending);
  }
}

void TurnQuarters(const uint8_t* src, int srcPitch, int w, int h, uint8_t* out, int outPitch, int quarters, bool flipX,
                  bool flipY, const SDL_Rect& part) {
  const bool odd = (quarters & 1) != 0;
  const int outW = odd ? h : w, outH = odd ? w : h;
  // The source pixel of the result's (X, Y), before mirroring: (u, v) = (ux X + uy Y + u0, vx X +
  // vy Y + v0), turned clockwise.
  int ux = 0, uy = 0, u0 = 0, vx = 0, vy = 0, v0 = 0;
  switch (quarters & 3) {
    case 0:
      ux = 1;
      vy = 1;
      break;
    case 1:
      uy = 1;
      vx = -1;
      v0 = h - 1;
      break;
    case 2:
      ux = -1;
      u0 = w - 1;
      vy = -1;
      v0 = h - 1;
      break;
    default:
      uy = -1;
      u0 = w - 1;
      vx = 1;
      break;
  }
  // Mirrored: u -> w - 1 - u, v -> h - 1 - v.
  if (flipX) {
    ux = -ux;
    uy = -uy;
    u0 = w - 1 - u0;
  }
  if (flipY) {
    vx = -vx;
    vy = -vy;
    v0 = h - 1 - v0;
  }
  const int x0 = std::max(part.x, 0), x1 = std::min(part.x + part.w, outW);
  const int y0 = std::max(part.y, 0), y1 = std::min(part.y + part.h, outH);
  if (x0 >= x1) return;
  const std::ptrdiff_t step = std::ptrdiff_t{vx} * srcPitch + std::ptrdiff_t{ux} * 4;
  for (int y = y0; y < y1; ++y) {
    auto* o = reinterpret_cast<uint32_t*>(out + static_cast<size_t>(y) * outPitch);
    const int u = ux * x0 + uy * y + u0, v = vx * x0 + vy * y + v0;
    const uint8_t* p = src + static_cast<std::ptrdiff_t>(v) * srcPitch + static_cast<std::ptrdiff_t>(u) * 4;
    if (step == 4) {
      std::memcpy(o + x0, p, static_cast<size_t>(x1 - x0) * 4);
      continue;
    }
    for (int x = x0; x < x1; ++x, p += step) std::memcpy(o + x, p, 4);
  }
}

}  // namespace Engine::SoftPixels
