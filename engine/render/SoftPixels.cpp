#include "engine/render/SoftPixels.h"

#include <algorithm>
#include <cmath>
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

void RotateBilinear(const uint8_t* src, int srcPitch, int w, int h, uint8_t* out, int outPitch,
                    const Rotation& rotation, SDL_FPoint center, bool flipX, bool flipY) {
  const int isin = static_cast<int>(rotation.sine * 65536.0), icos = static_cast<int>(rotation.cosine * 65536.0);
  const int cx = static_cast<int>(center.x * 65536.0), cy = static_cast<int>(center.y * 65536.0);
  constexpr int kHalf = 1 << 15;
  const int lastX = w - 1, lastY = h - 1;
  for (int y = 0; y < rotation.box.h; ++y) {
    uint32_t* o = reinterpret_cast<uint32_t*>(out + static_cast<size_t>(y) * outPitch);
    const double fromX = rotation.box.x + 0.5 - center.x, fromY = rotation.box.y + y + 0.5 - center.y;
    int sx = static_cast<int>((icos * fromX - isin * fromY) + cx - kHalf);
    int sy = static_cast<int>((isin * fromX + icos * fromY) + cy - kHalf);
    for (int x = 0; x < rotation.box.w; ++x, sx += icos, sy += isin) {
      int px = sx >> 16, py = sy >> 16;
      if (flipX) px = lastX - px;
      if (flipY) py = lastY - py;
      if (px < 0 || py < 0 || px >= lastX || py >= lastY) {
        o[x] = 0;
        continue;
      }
      const uint8_t* p0 = src + static_cast<size_t>(py) * srcPitch + static_cast<size_t>(px) * 4;
      const uint8_t* p1 = p0 + srcPitch;
      // Corners: 00 top-left, 01 top-right, 10 bottom-left, 11 bottom-right (after mirroring).
      const uint8_t *c00 = p0, *c01 = p0 + 4, *c10 = p1, *c11 = p1 + 4;
      if (flipX) {
        std::swap(c00, c01);
        std::swap(c10, c11);
      }
      if (flipY) {
        std::swap(c00, c10);
        std::swap(c01, c11);
      }
      const int ex = sx & 0xffff, ey = sy & 0xffff;
      uint32_t v = 0;
      for (int ch = 0; ch < 4; ++ch) {
        const int t1 = ((((c01[ch] - c00[ch]) * ex) >> 16) + c00[ch]) & 0xff;
        const int t2 = ((((c11[ch] - c10[ch]) * ex) >> 16) + c10[ch]) & 0xff;
        v |= static_cast<uint32_t>(static_cast<uint8_t>((((t2 - t1) * ey) >> 16) + t1)) << (8 * ch);
      }
      o[x] = v;
    }
  }
}

}  // namespace Engine::SoftPixels
