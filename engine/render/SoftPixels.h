#pragma once
// Pixel loops of the painter's software fast paths, each giving the bytes SDL's software renderer
// gives for the same draw (see Painter): a translucent fill, a picture rotated about its centre
// with bilinear sampling, and one turned by a multiple of a right angle or mirrored. They write 32-bit pixels in memory
// (rows `pitch` bytes apart).
#include <cstdint>

#include <SDL_rect.h>

namespace Engine::SoftPixels {

// The 32-bit layouts a fill can blend into: ARGB8888 (alpha kept and blended) and XRGB8888 (the
// top byte written as 0, as SDL's software renderer writes it).
enum class Layout { Argb, Xrgb };

// Blends colour (r, g, b) at alpha `a` over `rect` (already clipped to the pixels), the way SDL's
// software renderer blends a fill: channels premultiplied by the alpha and the destination scaled
// by (255 - a), both divided by 255 and truncated.
void BlendFill(uint8_t* pixels, int pitch, Layout layout, const SDL_Rect& rect, uint8_t r, uint8_t g, uint8_t b,
               uint8_t a);

// The bounding box of a w x h picture rotated by `angleDegrees` (clockwise on screen) about
// `center` (relative to the picture's top-left corner), relative to that corner; and the sine and
// cosine the rotation samples with. For multiples of 90 degrees only the box's corner holds (its
// size is the picture's, turned).
struct Rotation {
  SDL_Rect box{};
  double sine = 0, cosine = 0;
};
Rotation RotationOf(int w, int h, double angleDegrees, SDL_FPoint center);

// Fills `part` (relative to the box) of `out` (rotation.box.w x rotation.box.h ARGB8888 pixels)
// with the picture `src` (w x h ARGB8888 pixels) rotated as `rotation` says, sampled bilinearly at
// each pixel's centre, mirrored first when flipX / flipY; pixels whose sample falls outside the
// picture's inner cells are 0. Any part gives the pixels the whole box has there.
void RotateBilinear(const uint8_t* src, int srcPitch, int w, int h, uint8_t* out, int outPitch,
                    const Rotation& rotation, SDL_FPoint center, bool flipX, bool flipY, const SDL_Rect& part);

// Fills `part` (relative to the result) of `out` with the picture `src` (w x h ARGB8888 pixels)
// mirrored first when flipX / flipY, then turned clockwise by `quarters` right angles (0 to 3): an
// exact shuffle of its pixels, h x w for an odd number of quarters, w x h otherwise.
void TurnQuarters(const uint8_t* src, int srcPitch, int w, int h, uint8_t* out, int outPitch, int quarters, bool flipX,
                  bool flipY, const SDL_Rect& part);

}  // namespace Engine::SoftPixels
