/*
 * Binds the compositor's globals as the registry announces them, and keeps each output's state for
 * the windows to read. Open makes two round trips: the first brings the globals through Global,
 * and the second brings the events the newly bound objects send, such as wl_shm's formats and each
 * output's mode and scale. An output is kept from its announcement but is told to the program only
 * after its first done event; each later done reports a change. GlobalRemoved tells an output's
 * removal before dropping it, and ScaleOf and FractionalScaleOf read the stored state.
 */
#include "host/wayland/connection.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "fractional-scale-v1.h"
#include "host/wayland/layer_shell.h"
#include "plasma-shell.h"
#include "viewporter.h"
#include "xdg-decoration-unstable-v1.h"
#include "xdg-output-unstable-v1.h"
#include "xdg-shell.h"

namespace host::wayland {
namespace {

// The versions the program is written against; a compositor's older ones
// serve too where marked.
constexpr uint32_t kCompositorVersion = 4;  // damage in buffer pixels
// This is also the least version accepted: an output offered below it is ignored, because only
// version 2 sends the scale and done events the state is built from.
constexpr uint32_t kOutputVersion = 2;      // an output's scale
constexpr uint32_t kWmBaseVersion = 1;
constexpr uint32_t kLayerVersion = 3;  // keyboard focus taken exclusively
constexpr uint32_t kSeatVersion = 5;
// This is also the least version accepted: an older plasma shell is left out rather than bound
// lower.
constexpr uint32_t kPlasmaShellVersion = 2;  // a surface kept out of the taskbar

// Binds at the lower of the offered and wanted versions, so a newer compositor sends only the
// events these listeners handle. For example, offered 6 and wanted 4 gives version 4.
template <typename T>
T* Bind(wl_registry* registry, uint32_t name, const wl_interface& interface, uint32_t offered, uint32_t wanted) {
  return static_cast<T*>(wl_registry_bind(registry, name, &interface, std::min(offered, wanted)));
}

// Called once for each format the shm global supports; data points at xrgb_, which Open checks
// after the second round trip.
void ShmFormat(void* data, wl_shm* /*shm*/, uint32_t format) {
  if (format == WL_SHM_FORMAT_XRGB8888) *static_cast<bool*>(data) = true;
}
constexpr wl_shm_listener kShmListener{ShmFormat};

void OutputGeometry(void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*, const char*, int32_t) {
}
// Only the current mode gives the output's size in pixels; every other listed mode is skipped.
void OutputMode(void* data, wl_output* /*output*/, uint32_t flags, int32_t width, int32_t height, int32_t /*refresh*/) {
  if (flags & WL_OUTPUT_MODE_CURRENT) {
    static_cast<Output*>(data)->pixelWidth = width;
    static_cast<Output*>(data)->pixelHeight = height;
  }
}
// Declared here so the listener table can name it; the definition below hands the output to its
// Connection.
void OutputDone(void* data, wl_output* /*output*/);
// A factor of 0 or less is held at 1, so a scale read from an output is never below 1.
void OutputScale(void* data, wl_output* /*output*/, int32_t factor) {
  static_cast<Output*>(data)->scale = std::max(1, factor);
}
// Serves for both the name and the description events, which share this signature.
void OutputName(void*, wl_output*, const char*) {}
constexpr wl_output_listener kOutputListener{OutputGeometry, OutputMode, OutputDone,
                                             OutputScale,    OutputName, OutputName};

void DescribedPosition(void*, zxdg_output_v1*, int32_t, int32_t) {}
// This is the width in the compositor's units; together with pixelWidth it gives the fractional
// scale.
void DescribedSize(void* data, zxdg_output_v1* /*described*/, int32_t width, int32_t /*height*/) {
  static_cast<Output*>(data)->unitWidth = width;
}
void DescribedDone(void*, zxdg_output_v1*) {}
void DescribedName(void*, zxdg_output_v1*, const char*) {}
void DescribedDescription(void*, zxdg_output_v1*, const char*) {}
constexpr zxdg_output_v1_listener kDescribedListener{DescribedPosition, DescribedSize, DescribedDone, DescribedName,
                                                     DescribedDescription};

// Here data is the Connection itself, which stores the capabilities and passes them on.
void SeatCapabilities(void* data, wl_seat* /*seat*/, uint32_t capabilities) {
  static_cast<Connection*>(data)->SeatChanged(capabilities);
}
void SeatName(void*, wl_seat*, const char*) {}
constexpr wl_seat_listener kSeatListener{SeatCapabilities, SeatName};

// Compositors give fractional scales in 120ths.
constexpr double kScaleSteps = 120;

// Answering the compositor's ping at once keeps it from treating the program's windows as
// unresponsive.
void Ping(void* /*data*/, xdg_wm_base* base, uint32_t serial) { xdg_wm_base_pong(base, serial); }
constexpr xdg_wm_base_listener kWmBaseListener{Ping};

void OutputDone(void* data, wl_output* /*output*/) {
  auto& output = *static_cast<Output*>(data);
  output.connection->OutputDone(output);
}

}  // namespace

// The first done marks the output as complete, so outputAdded_ runs once per output and never
// before its state is known. Every done, the first one included, also runs outputsChanged_.
void Connection::OutputDone(Output& output) {
  const bool added = !output.told;
  output.told = true;
  if (added && outputAdded_) outputAdded_(output);
  if (outputsChanged_) outputsChanged_();
}

// The capabilities are stored before the callback runs, so code attached later can still read them
// through seatCapabilities.
void Connection::SeatChanged(uint32_t capabilities) {
  seatCapabilities_ = capabilities;
  if (seatChanged_) seatChanged_(capabilities);
}

// Returns only outputs that have sent their first done, so a caller never sees one whose mode and
// scale are still defaults.
std::vector<Output*> Connection::Outputs() const {
  std::vector<Output*> outputs;
  for (const auto& output : outputs_) {
    if (output->told) outputs.push_back(output.get());
  }
  return outputs;
}

std::unique_ptr<Connection> Connection::Open() {
  // Without a folder for sockets, only a socket named by its path is there
  // (and the library would print that there is none).
  const char* named = std::getenv("WAYLAND_DISPLAY");
  if (!std::getenv("XDG_RUNTIME_DIR") && !(named && named[0] == '/')) return nullptr;
  wl_display* display = wl_display_connect(nullptr);
  if (!display) return nullptr;
  // The Connection is made before the round trips because the registry listener needs it as its
  // data. The unique_ptr destroys it, and so disconnects, on every early return.
  std::unique_ptr<Connection> connection(new Connection(display));
  // One round trip for the globals, one for what they tell as they are bound.
  if (wl_display_roundtrip(display) < 0 || wl_display_roundtrip(display) < 0) return nullptr;
  // xrgb_ can only have been set by ShmFormat during the second round trip.
  if (!connection->compositor_ || !connection->shm_ || !connection->xrgb_ || !connection->wmBase_) return nullptr;
  return connection;
}

// The listener is only registered here; the globals arrive through Global during the round trips
// that Open makes.
Connection::Connection(wl_display* display) : display_(display) {
  registry_ = wl_display_get_registry(display_);
  static constexpr wl_registry_listener kListener{Global, GlobalRemoved};
  wl_registry_add_listener(registry_, &kListener, this);
}

// Each output's xdg output is destroyed before its wl_output, and the managers after the outputs.
// The display is disconnected last because every proxy belongs to it.
Connection::~Connection() {
  for (const auto& output : outputs_) {
    if (output->described) zxdg_output_v1_destroy(output->described);
    wl_output_destroy(output->output);
  }
  if (outputDescriptions_) zxdg_output_manager_v1_destroy(outputDescriptions_);
  if (layerShell_) zwlr_layer_shell_v1_destroy(layerShell_);
  if (plasmaShell_) org_kde_plasma_shell_destroy(plasmaShell_);
  if (seat_) wl_seat_destroy(seat_);
  if (fractionalScales_) wp_fractional_scale_manager_v1_destroy(fractionalScales_);
  if (viewporter_) wp_viewporter_destroy(viewporter_);
  if (decorations_) zxdg_decoration_manager_v1_destroy(decorations_);
  if (wmBase_) xdg_wm_base_destroy(wmBase_);
  if (subcompositor_) wl_subcompositor_destroy(subcompositor_);
  if (shm_) wl_shm_destroy(shm_);
  if (compositor_) wl_compositor_destroy(compositor_);
  if (registry_) wl_registry_destroy(registry_);
  wl_display_disconnect(display_);
}

// Runs for each global on the first round trip, and for any announced later; interfaces not listed
// here are ignored.
void Connection::Global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
  auto& self = *static_cast<Connection*>(data);
  const std::string_view offered(interface);
  if (offered == wl_compositor_interface.name) {
    self.compositor_ = Bind<wl_compositor>(registry, name, wl_compositor_interface, version, kCompositorVersion);
  } else if (offered == wl_shm_interface.name) {
    self.shm_ = Bind<wl_shm>(registry, name, wl_shm_interface, version, 1);
    // The listener is added at once, so the format events of the second round trip reach xrgb_.
    wl_shm_add_listener(self.shm_, &kShmListener, &self.xrgb_);
  } else if (offered == wl_subcompositor_interface.name) {
    self.subcompositor_ = Bind<wl_subcompositor>(registry, name, wl_subcompositor_interface, version, 1);
  } else if (offered == xdg_wm_base_interface.name) {
    self.wmBase_ = Bind<xdg_wm_base>(registry, name, xdg_wm_base_interface, version, kWmBaseVersion);
    xdg_wm_base_add_listener(self.wmBase_, &kWmBaseListener, nullptr);
  } else if (offered == zxdg_decoration_manager_v1_interface.name) {
    self.decorations_ =
        Bind<zxdg_decoration_manager_v1>(registry, name, zxdg_decoration_manager_v1_interface, version, 1);
  } else if (offered == wp_viewporter_interface.name) {
    self.viewporter_ = Bind<wp_viewporter>(registry, name, wp_viewporter_interface, version, 1);
  } else if (offered == wp_fractional_scale_manager_v1_interface.name) {
    self.fractionalScales_ =
        Bind<wp_fractional_scale_manager_v1>(registry, name, wp_fractional_scale_manager_v1_interface, version, 1);
  } else if (offered == zwlr_layer_shell_v1_interface.name) {
    self.layerShell_ = Bind<zwlr_layer_shell_v1>(registry, name, zwlr_layer_shell_v1_interface, version, kLayerVersion);
  } else if (offered == org_kde_plasma_shell_interface.name && version >= kPlasmaShellVersion) {
    self.plasmaShell_ =
        Bind<org_kde_plasma_shell>(registry, name, org_kde_plasma_shell_interface, version, kPlasmaShellVersion);
  } else if (offered == wl_seat_interface.name && !self.seat_) {
    self.seat_ = Bind<wl_seat>(registry, name, wl_seat_interface, version, kSeatVersion);
    wl_seat_add_listener(self.seat_, &kSeatListener, &self);
  } else if (offered == zxdg_output_manager_v1_interface.name) {
    self.outputDescriptions_ =
        Bind<zxdg_output_manager_v1>(registry, name, zxdg_output_manager_v1_interface, version, 2);
    // The manager may be announced after some outputs, so those already kept get their
    // descriptions now; outputs announced later get theirs when they are made.
    for (const auto& output : self.outputs_) self.Describe(*output);
  } else if (offered == wl_output_interface.name && version >= kOutputVersion) {
    // The registry name is kept because GlobalRemoved matches outputs by it. The Output lives on
    // the heap so the listener's pointer stays valid as outputs_ grows.
    auto output = std::make_unique<Output>(Output{&self, nullptr, name});
    output->output = Bind<wl_output>(registry, name, wl_output_interface, version, kOutputVersion);
    wl_output_add_listener(output->output, &kOutputListener, output.get());
    self.Describe(*output);
    self.outputs_.push_back(std::move(output));
  }
}

// Does nothing without a manager or when the output is already described, so both callers may call
// it freely.
void Connection::Describe(Output& output) {
  if (!outputDescriptions_ || output.described) return;
  output.described = zxdg_output_manager_v1_get_xdg_output(outputDescriptions_, output.output);
  zxdg_output_v1_add_listener(output.described, &kDescribedListener, &output);
}

// Only outputs are matched here. outputRemoved_ runs before the proxies are destroyed, and only
// for an output that was told, so an output that never sent done is dropped silently.
void Connection::GlobalRemoved(void* data, wl_registry* /*registry*/, uint32_t name) {
  auto& self = *static_cast<Connection*>(data);
  std::erase_if(self.outputs_, [&](const std::unique_ptr<Output>& output) {
    if (output->name != name) return false;
    if (output->told && self.outputRemoved_) self.outputRemoved_(*output);
    if (output->described) zxdg_output_v1_destroy(output->described);
    wl_output_destroy(output->output);
    return true;
  });
}

// An empty list means every output. The result starts at 1, so a list that matches nothing gives
// 1. For example, outputs at scales 1 and 2 with an empty list give 2.
int Connection::ScaleOf(const std::vector<wl_output*>& outputs) const {
  int scale = 1;
  for (const auto& output : outputs_) {
    if (outputs.empty() || std::find(outputs.begin(), outputs.end(), output->output) != outputs.end()) {
      scale = std::max(scale, output->scale);
    }
  }
  return scale;
}

double Connection::FractionalScaleOf(const std::vector<wl_output*>& outputs) const {
  double scale = 0;
  for (const auto& output : outputs_) {
    if (!outputs.empty() && std::find(outputs.begin(), outputs.end(), output->output) == outputs.end()) continue;
    // An output that has not yet sent both its pixel width and its unit width has no ratio, and is
    // skipped.
    if (output->pixelWidth <= 0 || output->unitWidth <= 0) continue;
    // For example, 2560 pixels over 1707 units is about 1.49971; times 120 that is about 179.965,
    // which rounds to 180, giving 1.5.
    const double told = std::round(static_cast<double>(output->pixelWidth) / output->unitWidth * kScaleSteps);
    scale = std::max(scale, told / kScaleSteps);
  }
  // A scale of 0 means no output gave both widths, so the whole scale is used instead.
  return scale > 0 ? scale : ScaleOf(outputs);
}

}  // namespace host::wayland
