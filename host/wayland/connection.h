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
  int unitWidth = 0;
  zxdg_output_v1* described = nullptr;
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
  xdg_wm_base* wmBase() const { return wmBase_; }
  zxdg_decoration_manager_v1* decorations() const { return decorations_; }
  wp_viewporter* viewporter() const { return viewporter_; }
  wp_fractional_scale_manager_v1* fractionalScales() const { return fractionalScales_; }

  // Called when an output has told its new state, as a changed scale.
  void OnOutputsChanged(std::function<void()> changed) { outputsChanged_ = std::move(changed); }
  void OutputDone();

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
  xdg_wm_base* wmBase_ = nullptr;
  zxdg_decoration_manager_v1* decorations_ = nullptr;
  wp_viewporter* viewporter_ = nullptr;
  wp_fractional_scale_manager_v1* fractionalScales_ = nullptr;
  zxdg_output_manager_v1* outputDescriptions_ = nullptr;
  std::vector<std::unique_ptr<Output>> outputs_;
  std::function<void()> outputsChanged_;
};

}  // namespace host::wayland
