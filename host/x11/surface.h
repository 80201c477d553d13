#pragma once

#include <X11/Xlib.h>

#include <memory>
#include <vector>

#include "host/backend.h"
#include "host/sdl/window_surface.h"
#include "host/x11/shared_pixels.h"

namespace host::x11 {

// An X window's pixels: in memory shared with the X server where it can,
// else SDL's window surface; and much enlarged, drawn by the server itself.
// Whichever Back() last handed out is presented: the shared pixels while
// there are any, else SDL's.
class X11Surface final : public WindowSurface {
 public:
  X11Surface(SDL_Window* window, Display* display, ::Window id) : sdl_(window), display_(display), id_(id) {}

  bool Visible() override { return sdl_.Visible(); }
  BackBuffer Back() override;
  void BeginFrame() override;
  void Present(const std::vector<runtime::raster::Rect>& damage) override;
  std::unique_ptr<Presenter> OwnPresenter(SoftwareSurface& picture) override;

 private:
  sdl::WindowSurface sdl_;
  Display* display_;
  ::Window id_;
  std::unique_ptr<SharedPixels> shared_;  // none before the first Back() and once they are SDL's
  bool refused_ = false;                  // whether the server cannot share memory with the program
};

}  // namespace host::x11
