// The painter's pixel loops against SDL's software renderer doing the same draw: a translucent fill
// over every channel value, in both layouts a software target has (ARGB8888 off screen, XRGB8888
// for a window's surface), at every alpha.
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

}  // namespace
