/*
 * Saves and loads PNG files through SDL_image, moving pixels between a SoftwareSurface and SDL
 * images laid out as RGB888 words.
 */
#include "host/sdl/png.h"

#include <SDL_image.h>

#include <algorithm>

#include "host/sdl/check.h"
#include "host/sdl/ptr.h"

namespace host::sdl {

void SavePng(const SoftwareSurface& surface, const std::string& path) {
  // The copy is in kXrgb so its words can be handed to SDL as RGB888, whatever format the source
  // uses; CopyFrom converts each pixel when the formats differ.
  SoftwareSurface copy(surface.width(), surface.height(), 0, runtime::kXrgb);
  copy.CopyFrom(surface);
  const runtime::raster::Image& pixels = copy.pixels();
  // The SDL image borrows the copy's pixels without owning them, so the copy must outlive it; the
  // pitch is the stride in bytes.
  const SdlPtr<SDL_Surface> image(CheckSdl("cannot save the picture as " + path, [&] {
    return SDL_CreateRGBSurfaceWithFormatFrom(pixels.pixels, pixels.width, pixels.height, 32,
                                              static_cast<int>(pixels.stride * 4), SDL_PIXELFORMAT_RGB888);
  }));
  CheckSdl("cannot save the picture as " + path, [&] { return IMG_SavePNG(image.get(), path.c_str()); });
}

std::unique_ptr<SoftwareSurface> LoadPng(const std::string& path) {
  const SdlPtr<SDL_Surface> loaded(CheckSdl("cannot read " + path, [&] { return IMG_Load(path.c_str()); }));
  // Converted so that every row holds RGB888 words, whatever layout the file had.
  const SdlPtr<SDL_Surface> converted(CheckSdl(
      "cannot convert " + path, [&] { return SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGB888, 0); }));
  auto picture = std::make_unique<SoftwareSurface>(converted->w, converted->h, 0);
  const auto* rows = static_cast<const uint8_t*>(converted->pixels);
  const runtime::raster::Image& into = picture->pixels();
  // Copied row by row because SDL's pitch, in bytes, can be more than four times the width, and
  // the surface's stride is its own.
  for (int y = 0; y < converted->h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(rows + static_cast<ptrdiff_t>(y) * converted->pitch);
    std::copy_n(row, converted->w, into.pixels + y * into.stride);
  }
  return picture;
}

}  // namespace host::sdl
