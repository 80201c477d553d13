#pragma once

#include <wayland-client.h>

#include <memory>
#include <vector>

#include "host/backend.h"
#include "host/sdl/ptr.h"
#include "runtime/tiles.h"

struct SDL_Window;

namespace host::wayland {

// A Wayland window's pixels, presented by handing the compositor buffers of
// shared memory of the program's own, each told exactly which parts of it
// changed. SDL's window surface on Wayland goes through OpenGL, which
// without a graphics card draws the whole window in software at every show,
// and tells the compositor that the whole changed, so that it composes the
// whole again too. The buffer size is the window's size in pixels, which
// SDL keeps matched to the surface's scale.
class ShmSurface final : public WindowSurface {
 public:
  explicit ShmSurface(SDL_Window* window);
  ~ShmSurface() override;
  ShmSurface(const ShmSurface&) = delete;
  ShmSurface& operator=(const ShmSurface&) = delete;

  bool Visible() override;
  BackBuffer Back() override;
  void Present(const std::vector<runtime::raster::Rect>& damage) override;

 private:
  class Buffer;

  void Connect();
  // A buffer the compositor does not hold; a new one if it holds them all,
  // none if it holds as many as a screen makes.
  Buffer* FreeBuffer();

  SDL_Window* window_;
  wl_display* display_ = nullptr;
  wl_surface* surface_ = nullptr;
  // The program's own queue, for the shared memory's and the buffers'
  // events, which SDL's reading of the connection sorts into it.
  wl_event_queue* queue_ = nullptr;
  wl_registry* registry_ = nullptr;
  wl_shm* shm_ = nullptr;
  sdl::SdlPtr<SDL_Surface> pixels_;
  std::vector<std::unique_ptr<Buffer>> buffers_;
  // What changed since the last frame the compositor was handed: more than
  // the last present's damage when that present found every buffer held.
  std::vector<runtime::raster::Rect> unshown_;
};

}  // namespace host::wayland
