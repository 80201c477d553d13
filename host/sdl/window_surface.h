#pragma once

#include <vector>

#include "host/backend.h"
#include "host/sdl/ptr.h"

struct SDL_Window;

namespace host::sdl {

// Whether an SDL window can be seen: shown, and not minimized.
bool CanBeSeen(SDL_Window* window);

// An SDL window's pixels, through SDL's window surface. Where those pixels
// are not 32 bits of 8-bit channels (a 16-bit screen), the back buffer is
// one of the program's own, converted into them as it is presented.
class WindowSurface final : public host::WindowSurface {
 public:
  explicit WindowSurface(SDL_Window* window) : window_(window) {}

  bool Visible() override { return CanBeSeen(window_); }
  BackBuffer Back() override;
  void Present(const std::vector<runtime::raster::Rect>& damage) override;

 private:
  SDL_Window* window_;
  SdlPtr<SDL_Surface> converted_;  // the back buffer, where SDL's pixels are not its format
};

}  // namespace host::sdl
