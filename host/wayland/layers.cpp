#include "host/wayland/layers.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "host/wayland/layer_shell.h"
#include "host/wayland/shm_surface.h"
#include "runtime/error.h"
#include "runtime/scale.h"
#include "viewporter.h"

namespace host::wayland {
namespace {

// The layer shell's name for the program's surfaces, by which a compositor
// may be told what to do with them.
constexpr const char* kNamespace = "fractal-tree";
constexpr uint32_t kAllEdges = ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                               ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT;
// Over every other surface's zone too, as the panels'.
constexpr int32_t kWholeOutput = -1;
constexpr double kRoundingSlack = 1e-6;
constexpr int kScaleSteps = 120;

}  // namespace

// Where the picture shows along one edge of an output: from its first
// device pixel, so many long. Placed in whole steps of the output's units,
// each a whole number of its pixels: a surface of its own starts a margin
// before the picture, at a whole step, and ends at the first whole step
// after it.
struct Span {
  int units;   // where the picture's surface starts
  int margin;  // the pixels of that surface before the picture
  int length;  // the surface's length, in units and in pixels
  int pixels;

  Span(int start, int extent, int step, int stepPixels)
      : units(start / stepPixels * step),
        margin(start % stepPixels),
        length((margin + extent + stepPixels - 1) / stepPixels * step),
        pixels(length / step * stepPixels) {}

  friend bool operator==(const Span&, const Span&) = default;
};

// One output's surfaces on the layer.
class Layers::OutputLayer {
 public:
  OutputLayer(Layers& owner, Output& output)
      : owner_(owner),
        output_(output),
        surface_(wl_compositor_create_surface(owner.connection_.compositor())),
        pictureSurface_(wl_compositor_create_surface(owner.connection_.compositor())) {
    Connection& connection = owner.connection_;
    // The picture takes no input: the pointer is told where it is on the
    // output.
    wl_region* none = wl_compositor_create_region(connection.compositor());
    wl_surface_set_input_region(pictureSurface_, none);
    wl_region_destroy(none);
    shm_ = std::make_unique<ShmSurface>(
        connection.display(), pictureSurface_, connection.shm(), [this] { owner_.delegate_.OnExposed(*shm_); },
        surface_);
    if (connection.viewporter()) {
      viewport_ = wp_viewporter_get_viewport(connection.viewporter(), surface_);
      pictureViewport_ = wp_viewporter_get_viewport(connection.viewporter(), pictureSurface_);
    }
    layer_ = zwlr_layer_shell_v1_get_layer_surface(
        connection.layerShell(), surface_, output.output,
        owner.screensaver_ ? ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY : ZWLR_LAYER_SHELL_V1_LAYER_BACKGROUND, kNamespace);
    static constexpr zwlr_layer_surface_v1_listener kListener{Configure, Closed};
    zwlr_layer_surface_v1_add_listener(layer_, &kListener, this);
    zwlr_layer_surface_v1_set_anchor(layer_, kAllEdges);
    zwlr_layer_surface_v1_set_size(layer_, 0, 0);
    zwlr_layer_surface_v1_set_exclusive_zone(layer_, kWholeOutput);
    zwlr_layer_surface_v1_set_keyboard_interactivity(layer_, owner.screensaver_ ? 1 : 0);
    // The picture, made once the layer's surface is, so that a compositor
    // that follows the layer's surfaces knows it; each of its frames is
    // shown with a commit of the layer's surface, where a compositor looks
    // for what changed on the layer.
    subsurface_ = wl_subcompositor_get_subsurface(connection.subcompositor(), pictureSurface_, surface_);
    wl_surface_commit(surface_);
  }

  ~OutputLayer() {
    shm_.reset();
    wl_subsurface_destroy(subsurface_);
    if (pictureViewport_) wp_viewport_destroy(pictureViewport_);
    wl_surface_destroy(pictureSurface_);
    zwlr_layer_surface_v1_destroy(layer_);
    if (viewport_) wp_viewport_destroy(viewport_);
    if (field_) wl_buffer_destroy(field_);
    wl_surface_destroy(surface_);
  }
  OutputLayer(const OutputLayer&) = delete;
  OutputLayer& operator=(const OutputLayer&) = delete;

  Output& output() const { return output_; }
  ShmSurface& shm() const { return *shm_; }

  // The picture at the largest whole scale that fits the output's pixels,
  // centred, shown one to one on the screen: through a viewport where the
  // output's scale is fractional, else at its whole scale.
  void FollowScale() {
    if (width_ <= 0 || height_ <= 0) return;
    const int whole = std::max(1, output_.scale);
    const double told = output_.unitWidth > 0 ? static_cast<double>(output_.pixelWidth) / output_.unitWidth : whole;
    const bool fractional = pictureViewport_ && told != whole && std::ceil(told - kRoundingSlack) == whole;
    int step = 1;
    int stepPixels = whole;
    if (fractional) {
      const int scale120 = static_cast<int>(std::lround(told * kScaleSteps));
      step = kScaleSteps / std::gcd(scale120, kScaleSteps);
      stepPixels = scale120 / std::gcd(scale120, kScaleSteps);
    }
    const int outputWidth = fractional ? static_cast<int>(std::lround(width_ * told)) : width_ * whole;
    const int outputHeight = fractional ? static_cast<int>(std::lround(height_ * told)) : height_ * whole;
    const runtime::Placement fit = runtime::Fit(owner_.pictureWidth_, owner_.pictureHeight_, outputWidth, outputHeight);
    const auto extent = [&](int length) {
      return fit.reduction > 1 ? runtime::Reduced(length, fit.reduction) : length * fit.scale;
    };
    const State state{width_, height_, fractional, Span(fit.left, extent(owner_.pictureWidth_), step, stepPixels),
                      Span(fit.top, extent(owner_.pictureHeight_), step, stepPixels)};
    if (state == state_) return;
    if (state_.width > 0) owner_.delegate_.OnBackBufferChanged(*shm_);
    state_ = state;
    const Span& across = state_.across;
    const Span& down = state_.down;
    shm_->Resize(across.pixels, down.pixels, runtime::Placement{fit.scale, across.margin, down.margin, fit.reduction});
    wl_subsurface_set_position(subsurface_, across.units, down.units);
    if (pictureViewport_) {
      wp_viewport_set_destination(pictureViewport_, fractional ? across.length : -1, fractional ? down.length : -1);
    }
    wl_surface_set_buffer_scale(pictureSurface_, fractional ? 1 : whole);
    ShowField(outputWidth, outputHeight, fractional, whole);
    wl_surface_commit(surface_);
    shm_->SetReady(true);
    owner_.delegate_.OnExposed(*shm_);
  }

 private:
  struct State {
    int width = 0, height = 0;  // the output's units, as configured
    bool fractional = false;
    Span across{0, 0, 1, 1};
    Span down{0, 0, 1, 1};

    friend bool operator==(const State&, const State&) = default;
  };

  // The black field over the whole output: a buffer of the output's pixels,
  // shown one to one, which the program never writes, so that it costs the
  // program no memory. (Stretched from one pixel, it left the last rows of
  // 1,080 uncovered in sway's software renderer.)
  void ShowField(int outputWidth, int outputHeight, bool fractional, int whole) {
    if (field_) wl_buffer_destroy(field_);
    field_ = BlackBuffer(owner_.connection_.shm(), outputWidth, outputHeight);
    if (viewport_) wp_viewport_set_destination(viewport_, fractional ? width_ : -1, fractional ? height_ : -1);
    wl_surface_set_buffer_scale(surface_, fractional ? 1 : whole);
    wl_surface_attach(surface_, field_, 0, 0);
    wl_surface_damage(surface_, 0, 0, width_, height_);
  }

  static void Configure(void* data, zwlr_layer_surface_v1* layer, uint32_t serial, uint32_t width, uint32_t height) {
    auto& self = *static_cast<OutputLayer*>(data);
    zwlr_layer_surface_v1_ack_configure(layer, serial);
    self.width_ = static_cast<int>(width);
    self.height_ = static_cast<int>(height);
    self.FollowScale();
  }

  // The compositor took the surface away, as with its output.
  static void Closed(void* data, zwlr_layer_surface_v1* /*layer*/) {
    auto& self = *static_cast<OutputLayer*>(data);
    self.owner_.Remove(self.output_);
  }

  Layers& owner_;
  Output& output_;
  wl_surface* surface_;
  wl_surface* pictureSurface_;
  wl_subsurface* subsurface_ = nullptr;
  std::unique_ptr<ShmSurface> shm_;
  wp_viewport* viewport_ = nullptr;
  wp_viewport* pictureViewport_ = nullptr;
  zwlr_layer_surface_v1* layer_ = nullptr;
  wl_buffer* field_ = nullptr;
  int width_ = 0, height_ = 0;  // units, as configured
  State state_;
};

// The seat's keyboard and pointer, whose every touch a screensaver is told:
// a key or a button pressed, and where the pointer is, from where it first
// enters.
struct Layers::Input {
  explicit Input(Layers& owner) : owner(owner) {
    Follow(owner.connection_.seatCapabilities());
    owner.connection_.OnSeatChanged([this](uint32_t capabilities) { Follow(capabilities); });
  }
  ~Input() {
    owner.connection_.OnSeatChanged(nullptr);
    if (keyboard) wl_keyboard_destroy(keyboard);
    if (pointer) wl_pointer_destroy(pointer);
  }
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  void Follow(uint32_t capabilities) {
    wl_seat* seat = owner.connection_.seat();
    if ((capabilities & WL_SEAT_CAPABILITY_KEYBOARD) && !keyboard) {
      keyboard = wl_seat_get_keyboard(seat);
      wl_keyboard_add_listener(keyboard, &kKeyboard, this);
    }
    if ((capabilities & WL_SEAT_CAPABILITY_POINTER) && !pointer) {
      pointer = wl_seat_get_pointer(seat);
      wl_pointer_add_listener(pointer, &kPointer, this);
    }
  }

  void Tell(host::Input::Kind kind, wl_fixed_t x = 0, wl_fixed_t y = 0) {
    owner.delegate_.OnInput({kind, wl_fixed_to_int(x), wl_fixed_to_int(y)});
  }

  static const wl_keyboard_listener kKeyboard;
  static const wl_pointer_listener kPointer;

  Layers& owner;
  wl_keyboard* keyboard = nullptr;
  wl_pointer* pointer = nullptr;
};

const wl_keyboard_listener Layers::Input::kKeyboard = [] {
  wl_keyboard_listener told{};
  told.keymap = [](void*, wl_keyboard*, uint32_t, int32_t file, uint32_t) { close(file); };
  told.enter = [](void*, wl_keyboard*, uint32_t, wl_surface*, wl_array*) {};
  told.leave = [](void*, wl_keyboard*, uint32_t, wl_surface*) {};
  told.key = [](void* data, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t state) {
    if (state == WL_KEYBOARD_KEY_STATE_PRESSED) static_cast<Input*>(data)->Tell(host::Input::Kind::kKey);
  };
  told.modifiers = [](void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {};
  told.repeat_info = [](void*, wl_keyboard*, int32_t, int32_t) {};
  return told;
}();

const wl_pointer_listener Layers::Input::kPointer = [] {
  wl_pointer_listener told{};
  told.enter = [](void* data, wl_pointer* pointer, uint32_t serial, wl_surface*, wl_fixed_t x, wl_fixed_t y) {
    wl_pointer_set_cursor(pointer, serial, nullptr, 0, 0);  // a screensaver shows no pointer
    static_cast<Input*>(data)->Tell(host::Input::Kind::kMotion, x, y);
  };
  told.leave = [](void*, wl_pointer*, uint32_t, wl_surface*) {};
  told.motion = [](void* data, wl_pointer*, uint32_t, wl_fixed_t x, wl_fixed_t y) {
    static_cast<Input*>(data)->Tell(host::Input::Kind::kMotion, x, y);
  };
  told.button = [](void* data, wl_pointer*, uint32_t, uint32_t, uint32_t, uint32_t state) {
    if (state == WL_POINTER_BUTTON_STATE_PRESSED) static_cast<Input*>(data)->Tell(host::Input::Kind::kButton);
  };
  told.axis = [](void*, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) {};
  told.frame = [](void*, wl_pointer*) {};
  told.axis_source = [](void*, wl_pointer*, uint32_t) {};
  told.axis_stop = [](void*, wl_pointer*, uint32_t, uint32_t) {};
  told.axis_discrete = [](void*, wl_pointer*, uint32_t, int32_t) {};
  return told;
}();

Layers::Layers(Connection& connection, const WindowSettings& settings, bool screensaver, WindowDelegate& delegate)
    : connection_(connection),
      delegate_(delegate),
      pictureWidth_(settings.width),
      pictureHeight_(settings.height),
      screensaver_(screensaver),
      events_(connection.display(), std::string(settings.caption)) {
  if (!connection.layerShell() || !connection.subcompositor()) {
    throw runtime::Error(runtime::ErrorKind::Host,
                         "the Wayland compositor has no layer shell, on which --root and --background are shown");
  }
  for (Output* output : connection.Outputs()) layers_.push_back(std::make_unique<OutputLayer>(*this, *output));
  if (screensaver_ && connection.seat()) input_ = std::make_unique<Input>(*this);
  connection.OnOutputAdded([this](Output& output) {
    layers_.push_back(std::make_unique<OutputLayer>(*this, output));
    delegate_.OnSurfaceAdded(layers_.back()->shm());
  });
  connection.OnOutputRemoved([this](Output& output) { Remove(output); });
  connection.OnOutputsChanged([this] { FollowScales(); });
  events_.Flush();
}

Layers::~Layers() {
  connection_.OnOutputAdded(nullptr);
  connection_.OnOutputRemoved(nullptr);
  connection_.OnOutputsChanged(nullptr);
  input_.reset();
  layers_.clear();
  events_.Flush();
}

std::vector<WindowSurface*> Layers::Surfaces() {
  std::vector<WindowSurface*> surfaces;
  for (const auto& layer : layers_) surfaces.push_back(&layer->shm());
  return surfaces;
}

void Layers::Remove(Output& output) {
  const auto gone = std::find_if(layers_.begin(), layers_.end(), [&](const std::unique_ptr<OutputLayer>& layer) {
    return &layer->output() == &output;
  });
  if (gone == layers_.end()) return;
  delegate_.OnSurfaceRemoved((*gone)->shm());
  layers_.erase(gone);
}

void Layers::FollowScales() {
  for (const auto& layer : layers_) layer->FollowScale();
}

}  // namespace host::wayland
