#pragma once

#include <wayland-client.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

struct xdg_wm_base;
struct zxdg_decoration_manager_v1;
struct wp_viewporter;
struct wp_fractional_scale_manager_v1;
struct zxdg_output_manager_v1;
struct zxdg_output_v1;
struct zwlr_layer_shell_v1;
struct org_kde_plasma_shell;

namespace host::wayland {

// An output the compositor shows surfaces on: its whole scale, and its
// width in pixels and in the compositor's units, whose ratio is its scale
// where that is not whole.
struct Output {
  class Connection* connection;
  wl_output* output;
  uint32_t name;
  int scale = 1;
  int pixelWidth = 0;
  int pixelHeight = 0;
  int unitWidth = 0;
  zxdg_output_v1* described = nullptr;
  bool told = false;  // once its first state is complete
};

// The connection to the compositor and the globals the program uses: those
// it cannot show a window without, and those that make the window better
// where the compositor offers them (its own frame, fractional scales).
class Connection {
 public:
  // The compositor WAYLAND_DISPLAY names, or the one at the default socket;
  // none where none answers, or where it cannot show a window of shared
  // memory (no xdg-shell, no wl_shm with XRGB8888).
  static std::unique_ptr<Connection> Open();

  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  wl_display* display() const { return display_; }
  wl_compositor* compositor() const { return compositor_; }
  wl_shm* shm() const { return shm_; }
  wl_subcompositor* subcompositor() const { return subcompositor_; }
  xdg_wm_base* wmBase() const { return wmBase_; }
  zxdg_decoration_manager_v1* decorations() const { return decorations_; }
  wp_viewporter* viewporter() const { return viewporter_; }
  wp_fractional_scale_manager_v1* fractionalScales() const { return fractionalScales_; }
  zwlr_layer_shell_v1* layerShell() const { return layerShell_; }
  // KDE's shell, through which a window keeps out of the taskbar.
  org_kde_plasma_shell* plasmaShell() const { return plasmaShell_; }
  wl_seat* seat() const { return seat_; }
  // The seat's keyboard and pointer, as WL_SEAT_CAPABILITY_ bits, and the
  // function called when they change.
  uint32_t seatCapabilities() const { return seatCapabilities_; }
  void OnSeatChanged(std::function<void(uint32_t)> changed) { seatChanged_ = std::move(changed); }
  void SeatChanged(uint32_t capabilities);

  // The outputs now, and the functions called when one is added (once it
  // has told its state) and before one is removed.
  std::vector<Output*> Outputs() const;
  void OnOutputAdded(std::function<void(Output&)> added) { outputAdded_ = std::move(added); }
  void OnOutputRemoved(std::function<void(Output&)> removed) { outputRemoved_ = std::move(removed); }

  // Called when an output has told its new state, as a changed scale.
  void OnOutputsChanged(std::function<void()> changed) { outputsChanged_ = std::move(changed); }
  void OutputDone(Output& output);

  // The largest whole scale of the outputs given, or of all where none is
  // given; and the largest scale as their pixels over their units tell it,
  // in steps of 1/120, where they tell it.
  int ScaleOf(const std::vector<wl_output*>& outputs) const;
  double FractionalScaleOf(const std::vector<wl_output*>& outputs) const;

 private:
  explicit Connection(wl_display* display);

  static void Global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version);
  static void GlobalRemoved(void* data, wl_registry* registry, uint32_t name);
  void Describe(Output& output);

  wl_display* display_;
  wl_registry* registry_ = nullptr;
  wl_compositor* compositor_ = nullptr;
  wl_shm* shm_ = nullptr;
  bool xrgb_ = false;
  wl_subcompositor* subcompositor_ = nullptr;
  xdg_wm_base* wmBase_ = nullptr;
  zxdg_decoration_manager_v1* decorations_ = nullptr;
  wp_viewporter* viewporter_ = nullptr;
  wp_fractional_scale_manager_v1* fractionalScales_ = nullptr;
  zxdg_output_manager_v1* outputDescriptions_ = nullptr;
  zwlr_layer_shell_v1* layerShell_ = nullptr;
  org_kde_plasma_shell* plasmaShell_ = nullptr;
  wl_seat* seat_ = nullptr;
  uint32_t seatCapabilities_ = 0;
  std::function<void(uint32_t)> seatChanged_;
  std::vector<std::unique_ptr<Output>> outputs_;
  std::function<void()> outputsChanged_;
  std::function<void(Output&)> outputAdded_;
  std::function<void(Output&)> outputRemoved_;
};

}  // namespace host::wayland
