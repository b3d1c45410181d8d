#pragma once
// The copies a frame recorded (PainterRecord), sent straight to SDL with the same clear and present:
// the baseline the engine's own frame is measured against.
#include <SDL.h>

#include <vector>

#include "engine/render/Painter.h"

inline void DrawStraightToSdl(SDL_Renderer* r, const std::vector<Engine::PainterRecord>& records) {
  SDL_RenderSetClipRect(r, nullptr);
  SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
  SDL_RenderClear(r);
  for (const Engine::PainterRecord& rec : records) {
    SDL_SetTextureColorMod(rec.texture, rec.r, rec.g, rec.b);
    SDL_SetTextureAlphaMod(rec.texture, rec.a);
    SDL_SetTextureBlendMode(rec.texture, rec.blended ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_Rect src{rec.source.x, rec.source.y, rec.source.w, rec.source.h};
    SDL_FRect dst{rec.x, rec.y, rec.w, rec.h};
    if (rec.angle == 0 && rec.flip == 0) {
      SDL_RenderCopyF(r, rec.texture, &src, &dst);
    } else {
      SDL_RenderCopyExF(r, rec.texture, &src, &dst, rec.angle, nullptr, static_cast<SDL_RendererFlip>(rec.flip));
    }
  }
  SDL_RenderPresent(r);
}
