#pragma once

#include <wayland-client.h>

#include <memory>
#include <string>
#include <vector>

#include "host/backend.h"
#include "host/settings.h"
#include "host/wayland/connection.h"
#include "host/wayland/events.h"
#include "host/wayland/shm_surface.h"

struct libdecor;
struct libdecor_frame;
struct libdecor_configuration;
struct xdg_surface;
struct xdg_toplevel;
struct zxdg_toplevel_decoration_v1;
struct wp_viewport;
struct wp_fractional_scale_v1;
struct org_kde_plasma_surface;

namespace host::wayland {

struct Listeners;

// The program's own window on Wayland: an xdg-shell toplevel of a fixed
// size, framed by the compositor where it draws frames and by libdecor
// where it does not, whose pixels hold the picture at a whole scale shown
// one pixel to one pixel of the screen.
class Toplevel final : public host::Window {
 public:
  Toplevel(Connection& connection, const WindowSettings& settings, int askedScale, WindowDelegate& delegate);
  ~Toplevel() override;
  Toplevel(const Toplevel&) = delete;
  Toplevel& operator=(const Toplevel&) = delete;

  std::vector<WindowSurface*> Surfaces() override { return {surface_.get()}; }
  void Show() override;
  void DispatchEvents() override;
  void Wait(int milliseconds) override;

 private:
  // The size in the compositor's units and in pixels, and how the one is
  // shown as the other.
  struct Size {
    int width, height;            // units
    int pixelWidth, pixelHeight;  // the back buffer's
    int bufferScale;              // 1 where a viewport maps the pixels to the units
  };
  Size SizeForScale() const;
  void ApplySize();
  // Sizes the window for the scale it is shown at now, once it changed.
  void FollowScale();
  void Configured();
  // What libdecor's frame tells the window.
  static void FrameConfigured(libdecor_frame* frame, libdecor_configuration* configuration, void* data);
  static void FrameClosed(libdecor_frame* frame, void* data);
  static void FrameCommitted(libdecor_frame* frame, void* data);

  friend struct Listeners;

  Connection& connection_;
  WindowDelegate& delegate_;
  std::string caption_;
  int pictureWidth_, pictureHeight_;
  int askedScale_;
  Events events_;
  wl_surface* wlSurface_;
  std::unique_ptr<ShmSurface> surface_;
  wp_viewport* viewport_ = nullptr;
  wp_fractional_scale_v1* fractionalScale_ = nullptr;
  org_kde_plasma_surface* plasmaSurface_ = nullptr;
  int preferred120_ = 0;  // the compositor's preferred scale in 120ths, once told
  std::vector<wl_output*> entered_;
  Size size_{};
  // The shell's objects: xdg-shell's with the compositor's frame, or libdecor's.
  xdg_surface* xdgSurface_ = nullptr;
  xdg_toplevel* xdgToplevel_ = nullptr;
  zxdg_toplevel_decoration_v1* decoration_ = nullptr;
  libdecor* libdecor_ = nullptr;
  libdecor_frame* frame_ = nullptr;
  bool configured_ = false;
};

}  // namespace host::wayland
