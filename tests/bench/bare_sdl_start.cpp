// The floor under the game's launch: a bare SDL program that opens the renderer the headless game
// draws with (SDL's software renderer on a 1080 x 2340 ARGB8888 surface), clears and presents one
// frame, and exits. The launch benchmark runs it beside the game's launch to the sign-in panel.
#include <SDL.h>

#include <cstdio>

int main() {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1080, 2340, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  if (!renderer) {
    std::fprintf(stderr, "no software renderer: %s\n", SDL_GetError());
    return 1;
  }
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  SDL_RenderPresent(renderer);
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
  SDL_Quit();
  return 0;
}
