#pragma once
// The content's pictures written again for a fast decode: the same pixels in a PNG whose rows use
// only the filters that undo at memory speed (none, sub, up), chosen row by row for the smallest
// output, and compressed hard. The game decodes a picture every time it is shown again after
// leaving memory, and the sign-in background on every launch; the adaptive filters of the usual
// writers mostly pick Paeth and average, whose undoing goes a pixel at a time and costs most of a
// decode.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace Veltrane::Tools::PngRepack {

// The picture of `png` written again, or nullopt when it is kept as it is: a layout the game's fast
// decoder does not take (it then goes the general way anyway), or anything odd. The result decodes,
// by the fast decoder and by any other, to exactly the pixels of `png`.
std::optional<std::vector<uint8_t>> ForFastDecode(std::span<const uint8_t> png);

}  // namespace Veltrane::Tools::PngRepack
