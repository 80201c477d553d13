/*
 * Reads a 32-bit pixel layout from channel masks, accepting only 8-bit channels that sit on byte
 * boundaries and don't overlap.
 */
#include "runtime/pixel_format.h"

#include <bit>

namespace runtime {

std::optional<PixelFormat> FormatOfMasks(uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha) {
  const auto byteShift = [](uint32_t mask) -> std::optional<int> {
    const int shift = std::countr_zero(mask);
    // The zero test comes first, so no shift by 32 is made. 0xFF00 gives 8, while 0xF800 (shift
    // 11) fails.
    if (mask == 0 || shift % 8 != 0 || mask >> shift != 0xFF) return std::nullopt;
    return shift;
  };
  const std::optional<int> r = byteShift(red), g = byteShift(green), b = byteShift(blue);
  const bool apart = ((red & green) | (red & blue) | (green & blue) | ((red | green | blue) & alpha)) == 0;
  if (!r || !g || !b || !apart || (alpha != 0 && !byteShift(alpha))) return std::nullopt;
  return PixelFormat{*r, *g, *b, alpha};
}

}  // namespace runtime
