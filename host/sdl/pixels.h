#pragma once

#include <SDL.h>

#include <optional>

#include "runtime/error.h"
#include "runtime/pixel_format.h"
#include "runtime/raster.h"

namespace host::sdl {

// The format of an SDL image's pixels, where they are 32 bits of 8-bit
// channels; none otherwise.
inline std::optional<runtime::PixelFormat> FormatOf(const SDL_Surface& image) {
  const SDL_PixelFormat& format = *image.format;
  if (format.BytesPerPixel != 4) return std::nullopt;
  return runtime::FormatOfMasks(format.Rmask, format.Gmask, format.Bmask, format.Amask);
}

// The pixels of an SDL image, which must be 32 bits wide.
inline runtime::raster::Image ImageOf(const SDL_Surface& image) {
  if (image.format->BytesPerPixel != 4) {
    throw runtime::Error(runtime::ErrorKind::Host, "the drawing surface needs 32-bit pixels");
  }
  return {static_cast<uint32_t*>(image.pixels), image.pitch / 4, image.w, image.h};
}

}  // namespace host::sdl
