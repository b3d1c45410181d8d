// The painter's pixel loops against SDL's software renderer doing the same draw: a translucent fill
// over every channel value, in both layouts a software target has (ARGB8888 off screen, XRGB8888
// for a window's surface), at every alpha; a picture mirrored and turned by right angles, every
// way, at the place SDL puts it.
#include "engine/render/SoftPixels.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <vector>

namespace {

using namespace Engine;

// A 256 x 256 surface whose pixels take every value in every channel.
SDL_Surface* Ramp(uint32_t format) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, format);
  for (int y = 0; y < 256; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < 256; ++x) {
      row[x] = static_cast<uint32_t>((x ^ y) << 24 | x << 16 | y << 8 | ((x + y) & 0xff));
    }
  }
  return s;
}

TEST(SoftPixels, FillsBlendAsSdlsSoftwareRendererBlends) {
  struct Layout {
    uint32_t format;
    SoftPixels::Layout layout;
  };
  const Layout layouts[] = {{SDL_PIXELFORMAT_ARGB8888, SoftPixels::Layout::Argb},
                            {SDL_PIXELFORMAT_RGB888, SoftPixels::Layout::Xrgb}};
  const SDL_Color colors[] = {{0, 0, 0, 0}, {255, 255, 255, 0}, {27, 21, 48, 0}, {250, 1, 128, 0}};
  for (const Layout& l : layouts) {
    SCOPED_TRACE(SDL_GetPixelFormatName(l.format));
    for (const SDL_Color& c : colors) {
      for (int a = 1; a < 256; a += 2) {
        SDL_Surface* sdl = Ramp(l.format);
        SDL_Surface* ours = Ramp(l.format);
        SDL_Renderer* r = SDL_CreateSoftwareRenderer(sdl);
        ASSERT_NE(r, nullptr);
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(r, c.r, c.g, c.b, static_cast<uint8_t>(a));
        // Part of the surface, so that the edges of a fill show too.
        SDL_Rect rect{3, 5, 250, 249};
        SDL_RenderFillRect(r, &rect);
        SDL_RenderFlush(r);
        SoftPixels::BlendFill(static_cast<uint8_t*>(ours->pixels), ours->pitch, l.layout, rect, c.r, c.g, c.b,
                              static_cast<uint8_t>(a));
        EXPECT_EQ(std::memcmp(sdl->pixels, ours->pixels, static_cast<size_t>(sdl->pitch) * sdl->h), 0)
            << "colour " << int{c.r} << "," << int{c.g} << "," << int{c.b} << " alpha " << a;
        SDL_DestroyRenderer(r);
        SDL_FreeSurface(sdl);
        SDL_FreeSurface(ours);
      }
    }
  }
}

TEST(SoftPixels, RightAngleTurnsShuffleAsSdlsSoftwareRendererDoes) {
  // Opaque and every pixel its own, odd sizes (so that the centre falls between pixels), placed
  // where the turned box's corner rounds.
  constexpr int kW = 7, kH = 4;
  std::vector<uint32_t> picture(kW * kH);
  for (size_t i = 0; i < picture.size(); ++i) picture[i] = 0xff000000u | static_cast<uint32_t>(i * 0x10305u + 7);
  const SDL_FRect places[] = {{10, 12, kW, kH}, {10.6f, 3.3f, kW, kH}, {20.5f, 11.5f, kW + 0.5f, kH + 0.7f}};
  for (int quarters = 0; quarters < 4; ++quarters) {
    for (int flip = 0; flip < 4; ++flip) {
      for (const SDL_FRect& d : places) {
        SCOPED_TRACE(testing::Message() << quarters << " quarters, flip " << flip << ", at " << d.x << "," << d.y);
        SDL_Surface* sdl = SDL_CreateRGBSurfaceWithFormat(0, 40, 40, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Surface* ours = SDL_CreateRGBSurfaceWithFormat(0, 40, 40, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Renderer* r = SDL_CreateSoftwareRenderer(sdl);
        ASSERT_NE(r, nullptr);
        SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kW, kH);
        SDL_UpdateTexture(t, nullptr, picture.data(), kW * 4);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        const double angle = quarters * 90.0 - (quarters == 3 ? 360 : 0);  // 270 as -90
        SDL_RenderCopyExF(r, t, nullptr, &d, angle, nullptr, static_cast<SDL_RendererFlip>(flip));
        SDL_RenderFlush(r);
        // Ours: the box's corner from the turned pixel centres, the pixels shuffled into it.
        const int w = static_cast<int>(d.w), h = static_cast<int>(d.h);
        const SDL_Rect box = SoftPixels::RotationOf(w, h, angle, {d.w / 2, d.h / 2}).box;
        const int bw = quarters % 2 ? h : w, bh = quarters % 2 ? w : h;
        const int x = static_cast<int>(d.x) + box.x, y = static_cast<int>(d.y) + box.y;
        auto* out = static_cast<uint8_t*>(ours->pixels) + static_cast<size_t>(y) * ours->pitch + x * 4;
        SoftPixels::TurnQuarters(reinterpret_cast<const uint8_t*>(picture.data()), kW * 4, w, h, out, ours->pitch,
                                 quarters, (flip & SDL_FLIP_HORIZONTAL) != 0, (flip & SDL_FLIP_VERTICAL) != 0,
                                 {0, 0, bw, bh});
        EXPECT_EQ(std::memcmp(sdl->pixels, ours->pixels, static_cast<size_t>(sdl->pitch) * sdl->h), 0);
        SDL_DestroyTexture(t);
        SDL_DestroyRenderer(r);
        SDL_FreeSurface(sdl);
        SDL_FreeSurface(ours);
      }
    }
  }
}

}  // namespace
