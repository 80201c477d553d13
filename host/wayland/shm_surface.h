#pragma once

#include <wayland-client.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "host/backend.h"
#include "runtime/scale.h"
#include "runtime/tiles.h"

namespace host::wayland {

// A Wayland surface's pixels, presented by handing the compositor buffers of
// shared memory of the program's own, each told exactly which parts of it
// changed, so that the compositor composes only those again. The picture is
// copied, enlarged as placed, straight into the buffer handed over: each
// buffer is brought up to date with the tiles of the picture changed since
// it was last written, and no back buffer of the surface's size is kept.
// Each present asks for the compositor's word that it showed the frame;
// while that word does not come, as for a surface minimized, on another
// workspace or covered, the surface cannot be seen.
class ShmSurface final : public WindowSurface {
 public:
  // A surface of the connection given, with the function it calls when the
  // compositor shows it again after a time unseen.
  ShmSurface(wl_display* display, wl_surface* surface, wl_shm* shm, std::function<void()> seenAgain);
  ~ShmSurface() override;
  ShmSurface(const ShmSurface&) = delete;
  ShmSurface& operator=(const ShmSurface&) = delete;

  // Sizes the buffers in pixels, and places the picture in them: where
  // given, else enlarged to fit, centred. The next present shows the whole
  // at this size. Until first sized, and while the window's shell says it
  // may not yet be shown, nothing is presented.
  void Resize(int width, int height, std::optional<runtime::Placement> placement = std::nullopt);
  void SetReady(bool ready) { ready_ = ready; }

  bool Visible() override;
  std::unique_ptr<Presenter> OwnPresenter(SoftwareSurface& picture) override;
  // The surface is drawn only through its own presenter.
  BackBuffer Back() override;
  void Present(const std::vector<runtime::raster::Rect>& damage) override;

 private:
  struct Rows;
  class Buffer;
  class PicturePresenter;
  class DirectPresenter;

  // Presents the picture: the tiles given as changed since the last present,
  // or the whole where none are given.
  void Show(const SoftwareSurface& picture, const runtime::raster::Tiles* changed);

  // A buffer the compositor does not hold; a new one, its rows laid out as
  // given, if it holds them all; none if it holds as many as a screen makes.
  Buffer* FreeBuffer(const Rows& rows);
  // Hands the buffer to the compositor, told of the parts given as changed,
  // with a request for its word that it showed the frame.
  void Commit(Buffer& buffer, std::vector<runtime::raster::Rect> damage);
  static void FrameShown(void* data, wl_callback* callback, uint32_t time);

  wl_display* display_;
  wl_surface* surface_;
  wl_shm* shm_;
  std::function<void()> seenAgain_;
  // The buffers' words that the compositor let them go, read on a queue of
  // their own: waiting for one runs no other handler, which could make the
  // surface's buffers again in the middle of a frame.
  wl_event_queue* released_;
  bool ready_ = false;
  int width_ = 0;
  int height_ = 0;
  std::optional<runtime::Placement> placement_;
  std::vector<std::unique_ptr<Buffer>> buffers_;
  // The picture's tiles changed since the last frame the compositor was
  // handed: more than the last present's when that present found every
  // buffer held. None where the whole is to be shown.
  std::optional<runtime::raster::Tiles> unshown_;
  // The compositor's word that it showed the frames presented, asked for at
  // the time given: none while every frame asked about was shown.
  wl_callback* frame_ = nullptr;
  std::chrono::steady_clock::time_point frameAsked_;
  bool unseen_ = false;  // told Visible() false since the compositor last showed a frame
};

}  // namespace host::wayland
