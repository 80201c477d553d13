#pragma once

#include <wayland-client.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "host/backend.h"

namespace host::wayland {

// A Wayland surface's pixels, presented by handing the compositor buffers of
// shared memory of the program's own, each told exactly which parts of it
// changed, so that the compositor composes only those again. Each present
// asks for the compositor's word that it showed the frame; while that word
// does not come, as for a surface minimized, on another workspace or
// covered, the surface cannot be seen.
class ShmSurface final : public WindowSurface {
 public:
  // A surface of the connection given, with the function it calls when the
  // compositor shows it again after a time unseen.
  ShmSurface(wl_display* display, wl_surface* surface, wl_shm* shm, std::function<void()> seenAgain);
  ~ShmSurface() override;
  ShmSurface(const ShmSurface&) = delete;
  ShmSurface& operator=(const ShmSurface&) = delete;

  // Sizes the back buffer in pixels; the next present shows it at this size.
  // Until first sized, and while the window's shell says it may not yet be
  // shown, nothing is presented.
  void Resize(int width, int height);
  void SetReady(bool ready) { ready_ = ready; }

  bool Visible() override;
  BackBuffer Back() override;
  void Present(const std::vector<runtime::raster::Rect>& damage) override;

 private:
  class Buffer;

  // A buffer the compositor does not hold; a new one if it holds them all,
  // none if it holds as many as a screen makes.
  Buffer* FreeBuffer();
  static void FrameShown(void* data, wl_callback* callback, uint32_t time);

  wl_display* display_;
  wl_surface* surface_;
  wl_shm* shm_;
  std::function<void()> seenAgain_;
  bool ready_ = false;
  int width_ = 0;
  int height_ = 0;
  std::vector<uint32_t> pixels_;
  std::vector<std::unique_ptr<Buffer>> buffers_;
  // What changed since the last frame the compositor was handed: more than
  // the last present's damage when that present found every buffer held.
  std::vector<runtime::raster::Rect> unshown_;
  // The compositor's word that it showed the frames presented, asked for at
  // the time given: none while every frame asked about was shown.
  wl_callback* frame_ = nullptr;
  std::chrono::steady_clock::time_point frameAsked_;
  bool unseen_ = false;  // told Visible() false since the compositor last showed a frame
};

}  // namespace host::wayland
