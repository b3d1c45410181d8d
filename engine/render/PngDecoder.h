#pragma once
// A fast decoder for the PNG layouts the content build writes (8-bit RGB and RGBA, not interlaced),
// straight into the render target's format (ARGB8888) in one pass: libdeflate inflates the image
// data, and the rows are unfiltered and converted as they go. It takes only clean files (every chunk
// checksum right, no transparent colour, no unknown critical chunk, exactly the image data the
// header asks for): anything else is left to SDL_image, so what decodes and what is refused stays
// as it was. Any thread.
#include <cstdint>
#include <span>

struct SDL_Surface;

namespace Engine::PngDecoder {

struct Result {
  SDL_Surface* surface = nullptr;  // ARGB8888, owned by the caller; null when not taken
  bool opaque = false;             // every pixel has alpha 255
};

// Decodes `bytes` when they are a clean PNG of a layout handled here; a null surface otherwise (the
// caller then decodes them the general way, which also reports what is wrong with them).
Result DecodeArgb(std::span<const uint8_t> bytes);

}  // namespace Engine::PngDecoder
