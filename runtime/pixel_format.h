#pragma once

#include <cstdint>
#include <optional>

#include "runtime/colour.h"

namespace runtime {

// A layout of 32-bit pixels with 8 bits a channel: where each channel sits,
// and the bits every pixel has set, as an opaque alpha channel.
struct PixelFormat {
  int redShift;
  int greenShift;
  int blueShift;
  uint32_t opaque = 0;

  constexpr uint32_t Pixel(Rgb rgb) const {
    return static_cast<uint32_t>(rgb.red) << redShift | static_cast<uint32_t>(rgb.green) << greenShift |
           static_cast<uint32_t>(rgb.blue) << blueShift | opaque;
  }
  constexpr Rgb Channels(uint32_t pixel) const {
    return {static_cast<uint8_t>(pixel >> redShift), static_cast<uint8_t>(pixel >> greenShift),
            static_cast<uint8_t>(pixel >> blueShift)};
  }

  friend bool operator==(const PixelFormat&, const PixelFormat&) = default;
};

// Red highest and no alpha: the pixels of X11's and Wayland's usual visuals.
inline constexpr PixelFormat kXrgb{16, 8, 0};
// Red, green, blue and alpha bytes in memory: a browser's images.
inline constexpr PixelFormat kRgbaBytes{0, 8, 16, 0xFF000000u};

// The format of 32-bit pixels with the channel masks given, where each
// channel is a whole byte; none otherwise. Alpha, if masked, is opaque.
std::optional<PixelFormat> FormatOfMasks(uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha = 0);

}  // namespace runtime
