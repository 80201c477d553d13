/*
 * Gives the drawing code a 32-bit back buffer for an SDL window: SDL's window surface itself where
 * its pixels fit, otherwise a private RGB888 image that Present blits into the window surface
 * before updating only the damaged rectangles.
 */
#include "host/sdl/window_surface.h"

#include <SDL.h>

#include <optional>
#include <vector>

#include "host/sdl/check.h"
#include "host/sdl/pixels.h"

namespace host::sdl {

bool CanBeSeen(SDL_Window* window) {
  return (SDL_GetWindowFlags(window) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) == 0;
}

BackBuffer WindowSurface::Back() {
  SDL_Surface* pixels = CheckSdl("cannot get the window's pixels", [&] { return SDL_GetWindowSurface(window_); });
  if (const std::optional<runtime::PixelFormat> format = FormatOf(*pixels)) {
    // Dropped so that Present copies nothing while the window surface serves as the back buffer
    // itself.
    converted_.reset();
    return {ImageOf(*pixels), *format, false};
  }
  // Remade only when the window's size changed, say from 640x480 to 800x600; otherwise the same
  // image and its last frame are reused.
  if (!converted_ || converted_->w != pixels->w || converted_->h != pixels->h) {
    converted_.reset(CheckSdl("cannot create an image of the window's size", [&] {
      return SDL_CreateRGBSurfaceWithFormat(0, pixels->w, pixels->h, 32, SDL_PIXELFORMAT_RGB888);
    }));
  }
  return {ImageOf(*converted_), runtime::kXrgb, true};
}

void WindowSurface::Present(const std::vector<runtime::raster::Rect>& damage) {
  // Nothing damaged, so SDL is not called at all.
  if (damage.empty()) return;
  std::vector<SDL_Rect> rects;
  rects.reserve(damage.size());
  for (const auto& part : damage) rects.push_back({part.x, part.y, part.width, part.height});
  if (converted_) {
    SDL_Surface* pixels = CheckSdl("cannot get the window's pixels", [&] { return SDL_GetWindowSurface(window_); });
    for (SDL_Rect rect : rects) {
      // SDL_BlitSurface writes the clipped result into its destination rectangle, so it gets a
      // copy and rect stays whole for the update below.
      SDL_Rect into = rect;
      CheckSdl("cannot copy the picture to the window",
               [&] { return SDL_BlitSurface(converted_.get(), &rect, pixels, &into); });
    }
  }
  CheckSdl("cannot show the picture",
           [&] { return SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size())); });
}

}  // namespace host::sdl
