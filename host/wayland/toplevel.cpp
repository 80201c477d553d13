#include "host/wayland/toplevel.h"

#include <libdecor.h>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "fractional-scale-v1.h"
#include "host/fatal.h"
#include "plasma-shell.h"
#include "runtime/scale.h"
#include "viewporter.h"
#include "xdg-decoration-unstable-v1.h"
#include "xdg-shell.h"

namespace host::wayland {
namespace {

// The desktop entry's name for the program, by which a desktop shows the
// window's icon.
constexpr const char* kAppId = "fractal-tree";
// Less than any size in units can miss a whole number by, more than the
// rounding of a division.
constexpr double kRoundingSlack = 1e-6;
constexpr double kScaleSteps = 120;

// The units that hold a picture's pixels at a whole scale, on a screen of
// the scale given: never one pixel short of the picture.
int UnitsFor(int picturePixels, int wholeScale, double screenScale) {
  return static_cast<int>(std::ceil(picturePixels * wholeScale / screenScale - kRoundingSlack));
}

// The same on a screen of a fractional scale, in 120ths, and as many units
// more as make a whole number of the screen's pixels: a compositor rounds
// both edges of a window to its pixels, and shows a buffer of exactly that
// many one to one, wherever the window is.
int WholePixelUnitsFor(int picturePixels, int wholeScale, int scale120) {
  const int step = static_cast<int>(kScaleSteps) / std::gcd(scale120, static_cast<int>(kScaleSteps));
  const int units = UnitsFor(picturePixels, wholeScale, scale120 / kScaleSteps);
  return (units + step - 1) / step * step;
}

// libdecor's frame, where the compositor draws none of its own.
void DecorError(libdecor* /*context*/, libdecor_error /*error*/, const char* message);
libdecor_interface decorInterface = [] {
  libdecor_interface told{};
  told.error = DecorError;
  return told;
}();
std::string decorCaption;

void DecorError(libdecor* /*context*/, libdecor_error /*error*/, const char* message) {
  EndAtOnce(decorCaption, std::string("cannot frame the window: ") + message);
}

}  // namespace

// What the compositor tells the window.
struct Listeners {
  static constexpr xdg_surface_listener kSurface{
      [](void* data, xdg_surface* surface, uint32_t serial) {
        xdg_surface_ack_configure(surface, serial);
        static_cast<Toplevel*>(data)->Configured();
      },
  };
  static constexpr xdg_toplevel_listener kToplevel{
      [](void*, xdg_toplevel*, int32_t, int32_t, wl_array*) {},
      [](void* data, xdg_toplevel*) { static_cast<Toplevel*>(data)->delegate_.OnCloseRequested(); },
      [](void*, xdg_toplevel*, int32_t, int32_t) {},
      [](void*, xdg_toplevel*, wl_array*) {},
  };
  static constexpr wl_surface_listener kWlSurface{
      [](void* data, wl_surface*, wl_output* output) {
        auto& self = *static_cast<Toplevel*>(data);
        self.entered_.push_back(output);
        self.FollowScale();
      },
      [](void* data, wl_surface*, wl_output* output) {
        auto& self = *static_cast<Toplevel*>(data);
        std::erase(self.entered_, output);
        self.FollowScale();
      },
  };
};

namespace {

const wp_fractional_scale_v1_listener kFractionalListener{
    [](void* data, wp_fractional_scale_v1*, uint32_t scale) { *static_cast<int*>(data) = static_cast<int>(scale); },
};

void DismissPopup(libdecor_frame* /*frame*/, const char* /*seat*/, void* /*data*/) {}

}  // namespace

Toplevel::Toplevel(Connection& connection, const WindowSettings& settings, int askedScale, WindowDelegate& delegate)
    : connection_(connection),
      delegate_(delegate),
      caption_(settings.caption),
      pictureWidth_(settings.width),
      pictureHeight_(settings.height),
      askedScale_(askedScale),
      events_(connection.display(), caption_),
      wlSurface_(wl_compositor_create_surface(connection.compositor())) {
  wl_surface_add_listener(wlSurface_, &Listeners::kWlSurface, this);
  surface_ = std::make_unique<ShmSurface>(connection.display(), wlSurface_, connection.shm(),
                                          [this] { delegate_.OnExposed(*surface_); });
  if (connection.viewporter()) viewport_ = wp_viewporter_get_viewport(connection.viewporter(), wlSurface_);
  if (connection.fractionalScales() && viewport_) {
    fractionalScale_ = wp_fractional_scale_manager_v1_get_fractional_scale(connection.fractionalScales(), wlSurface_);
    wp_fractional_scale_v1_add_listener(fractionalScale_, &kFractionalListener, &preferred120_);
  }

  // Out of the taskbar, as on X11, where the compositor offers a way.
  if (connection.plasmaShell()) {
    plasmaSurface_ = org_kde_plasma_shell_get_surface(connection.plasmaShell(), wlSurface_);
    org_kde_plasma_surface_set_skip_taskbar(plasmaSurface_, 1);
  }

  connection.OnOutputsChanged([this] { FollowScale(); });
  size_ = SizeForScale();
  surface_->Resize(size_.pixelWidth, size_.pixelHeight);
  if (connection.decorations()) {
    xdgSurface_ = xdg_wm_base_get_xdg_surface(connection.wmBase(), wlSurface_);
    xdg_surface_add_listener(xdgSurface_, &Listeners::kSurface, this);
    xdgToplevel_ = xdg_surface_get_toplevel(xdgSurface_);
    xdg_toplevel_add_listener(xdgToplevel_, &Listeners::kToplevel, this);
    xdg_toplevel_set_title(xdgToplevel_, caption_.c_str());
    xdg_toplevel_set_app_id(xdgToplevel_, kAppId);
    decoration_ = zxdg_decoration_manager_v1_get_toplevel_decoration(connection.decorations(), xdgToplevel_);
    zxdg_toplevel_decoration_v1_set_mode(decoration_, ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE);
  } else {
    decorCaption = caption_;
    libdecor_ = libdecor_new(connection.display(), &decorInterface);
    static libdecor_frame_interface frameInterface = [] {
      libdecor_frame_interface told{};
      told.configure = FrameConfigured;
      told.close = FrameClosed;
      told.commit = FrameCommitted;
      told.dismiss_popup = DismissPopup;
      return told;
    }();
    frame_ = libdecor_decorate(libdecor_, wlSurface_, &frameInterface, this);
    libdecor_frame_set_title(frame_, caption_.c_str());
    libdecor_frame_set_app_id(frame_, kAppId);
    libdecor_frame_unset_capabilities(
        frame_, static_cast<libdecor_capabilities>(LIBDECOR_ACTION_RESIZE | LIBDECOR_ACTION_MINIMIZE |
                                                   LIBDECOR_ACTION_FULLSCREEN));
  }
  ApplySize();
}

Toplevel::~Toplevel() {
  connection_.OnOutputsChanged(nullptr);
  surface_.reset();
  if (frame_) libdecor_frame_unref(frame_);
  if (libdecor_) libdecor_unref(libdecor_);
  if (decoration_) zxdg_toplevel_decoration_v1_destroy(decoration_);
  if (xdgToplevel_) xdg_toplevel_destroy(xdgToplevel_);
  if (xdgSurface_) xdg_surface_destroy(xdgSurface_);
  if (fractionalScale_) wp_fractional_scale_v1_destroy(fractionalScale_);
  if (plasmaSurface_) org_kde_plasma_surface_destroy(plasmaSurface_);
  if (viewport_) wp_viewport_destroy(viewport_);
  wl_surface_destroy(wlSurface_);
  wl_display_flush(connection_.display());
}

// The picture at the whole scale nearest the screen's, in pixels shown one
// to one on the screen: where the compositor maps pixels to units through a
// viewport, at the screen's fractional scale; else at its whole scale, as
// the buffer's scale.
Toplevel::Size Toplevel::SizeForScale() const {
  const int whole = connection_.ScaleOf(entered_);
  // An output's pixels over its units tell its fractional scale where the
  // compositor rounds that up to the whole scale it gives (sway); one that
  // lays outputs out in their pixels (mutter without fractional scales)
  // tells 1 whatever its scale.
  const double told = connection_.FractionalScaleOf(entered_);
  const bool toldFraction = std::ceil(told - kRoundingSlack) == whole && told != whole;
  const double fractional = preferred120_ > 0 ? preferred120_ / kScaleSteps : toldFraction ? told : whole;
  if (viewport_ && (preferred120_ > 0 || toldFraction)) {
    const int scale = askedScale_ > 0 ? askedScale_ : runtime::WholeScale(fractional);
    const int scale120 = static_cast<int>(std::lround(fractional * kScaleSteps));
    const int width = WholePixelUnitsFor(pictureWidth_, scale, scale120);
    const int height = WholePixelUnitsFor(pictureHeight_, scale, scale120);
    return {width, height, width * scale120 / static_cast<int>(kScaleSteps),
            height * scale120 / static_cast<int>(kScaleSteps), 1};
  }
  const int scale = askedScale_ > 0 ? askedScale_ : whole;
  const int width = UnitsFor(pictureWidth_, scale, whole);
  const int height = UnitsFor(pictureHeight_, scale, whole);
  return {width, height, width * whole, height * whole, whole};
}

// The size in units and how the buffer maps to it reach the compositor with
// the next commit, which presents a buffer of the new size.
void Toplevel::ApplySize() {
  if (viewport_) {
    if (size_.bufferScale == 1) {
      wp_viewport_set_destination(viewport_, size_.width, size_.height);
    } else {
      wp_viewport_set_destination(viewport_, -1, -1);
    }
  }
  wl_surface_set_buffer_scale(wlSurface_, size_.bufferScale);
  if (xdgToplevel_) {
    xdg_toplevel_set_min_size(xdgToplevel_, size_.width, size_.height);
    xdg_toplevel_set_max_size(xdgToplevel_, size_.width, size_.height);
  } else {
    libdecor_frame_set_min_content_size(frame_, size_.width, size_.height);
    libdecor_frame_set_max_content_size(frame_, size_.width, size_.height);
  }
}

void Toplevel::FollowScale() {
  const Size size = SizeForScale();
  if (size.width == size_.width && size.height == size_.height && size.pixelWidth == size_.pixelWidth &&
      size.pixelHeight == size_.pixelHeight && size.bufferScale == size_.bufferScale) {
    return;
  }
  delegate_.OnBackBufferChanged(*surface_);
  size_ = size;
  surface_->Resize(size_.pixelWidth, size_.pixelHeight);
  ApplySize();
  if (frame_ && configured_) {
    libdecor_state* state = libdecor_state_new(size_.width, size_.height);
    libdecor_frame_commit(frame_, state, nullptr);
    libdecor_state_free(state);
  }
  if (configured_) delegate_.OnExposed(*surface_);
}

// Configured, the window may be shown: it is, with the first tick's frame,
// so that it never shows a frame without the tree.
void Toplevel::Configured() {
  configured_ = true;
  surface_->SetReady(true);
}

void Toplevel::FrameConfigured(libdecor_frame* frame, libdecor_configuration* configuration, void* data) {
  auto& self = *static_cast<Toplevel*>(data);
  libdecor_state* state = libdecor_state_new(self.size_.width, self.size_.height);
  libdecor_frame_commit(frame, state, configuration);
  libdecor_state_free(state);
  self.Configured();
}

void Toplevel::FrameClosed(libdecor_frame* /*frame*/, void* data) {
  static_cast<Toplevel*>(data)->delegate_.OnCloseRequested();
}

void Toplevel::FrameCommitted(libdecor_frame* /*frame*/, void* data) {
  wl_surface_commit(static_cast<Toplevel*>(data)->wlSurface_);
}

// The first commit, with no buffer, asks the compositor to configure the
// window; its first frame is presented once it has.
void Toplevel::Show() {
  if (frame_) libdecor_frame_map(frame_);
  wl_surface_commit(wlSurface_);
  events_.Flush();
}

void Toplevel::DispatchEvents() { events_.Dispatch(delegate_); }

void Toplevel::Wait(int milliseconds) { events_.Wait(milliseconds); }

}  // namespace host::wayland
