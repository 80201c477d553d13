/*
 * Shows the picture on the layer shell, with one surface per output covering all of it. That
 * surface is on the background layer, or on the overlay layer with keyboard input for a
 * screensaver. Layers makes an OutputLayer for each told output, and follows the Connection's
 * callbacks to add, remove and rescale them. Each layer's configure gives its size in units, and
 * FollowScale turns that size into buffer pixels and a buffer scale, telling the delegate of every
 * new buffer. For a screensaver, Input tells the delegate of key and button presses and of pointer
 * positions.
 */
#include "host/wayland/layers.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>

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
// Anchored to all four edges with a size of 0 by 0, the surface is sized by the compositor to the
// whole output.
constexpr uint32_t kAllEdges = ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                               ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT;
// Over every other surface's zone too, as the panels'.
constexpr int32_t kWholeOutput = -1;
// Lets a ratio a hair above the whole scale still count as belonging to it. With a whole scale of
// 2, a ratio of 2.0000001 gives ceil(1.9999991) = 2; without the slack it would give 3.
constexpr double kRoundingSlack = 1e-6;

}  // namespace

// One output's surface on the layer.
class Layers::OutputLayer {
 public:
  OutputLayer(Layers& owner, Output& output)
      : owner_(owner), output_(output), surface_(wl_compositor_create_surface(owner.connection_.compositor())) {
    Connection& connection = owner.connection_;
    shm_ = std::make_unique<ShmSurface>(connection.display(), surface_, connection.shm(),
                                        [this] { owner_.delegate_.OnExposed(*shm_); });
    if (connection.viewporter()) viewport_ = wp_viewporter_get_viewport(connection.viewporter(), surface_);
    // A screensaver goes over every window, while a background goes behind them.
    layer_ = zwlr_layer_shell_v1_get_layer_surface(
        connection.layerShell(), surface_, output.output,
        owner.screensaver_ ? ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY : ZWLR_LAYER_SHELL_V1_LAYER_BACKGROUND, kNamespace);
    static constexpr zwlr_layer_surface_v1_listener kListener{Configure, Closed};
    zwlr_layer_surface_v1_add_listener(layer_, &kListener, this);
    zwlr_layer_surface_v1_set_anchor(layer_, kAllEdges);
    zwlr_layer_surface_v1_set_size(layer_, 0, 0);
    zwlr_layer_surface_v1_set_exclusive_zone(layer_, kWholeOutput);
    // Keyboard interactivity is 1 only for a screensaver, taking the keyboard exclusively, as
    // layer version 3 allows.
    zwlr_layer_surface_v1_set_keyboard_interactivity(layer_, owner.screensaver_ ? 1 : 0);
    // The first commit has no buffer attached; it asks the compositor for the first configure, and
    // sizing waits for that.
    wl_surface_commit(surface_);
  }

  // The buffers go first, then the layer surface before the wl_surface it was made for.
  ~OutputLayer() {
    shm_.reset();
    zwlr_layer_surface_v1_destroy(layer_);
    if (viewport_) wp_viewport_destroy(viewport_);
    wl_surface_destroy(surface_);
  }
  OutputLayer(const OutputLayer&) = delete;
  OutputLayer& operator=(const OutputLayer&) = delete;

  Output& output() const { return output_; }
  ShmSurface& shm() const { return *shm_; }

  // Buffers of the output's pixels, shown one to one on the screen: through
  // a viewport where the output's scale is fractional, else at its whole
  // scale; the picture in them at the largest whole scale that fits,
  // centred. The buffers start at the output's corner, where a compositor
  // copies a surface's pixels as they are.
  void FollowScale() {
    // Before the first configure both sizes are 0, so there is nothing to size.
    if (width_ <= 0 || height_ <= 0) return;
    const int whole = std::max(1, output_.scale);
    const double told = output_.unitWidth > 0 ? static_cast<double>(output_.pixelWidth) / output_.unitWidth : whole;
    // Counts as fractional only when a viewport exists and the whole scale is the ratio rounded
    // up. For example, 2880 pixels over 1920 units with scale 2 gives 1.5, and ceil(1.5) = 2, so a
    // 2880-pixel buffer is shown at scale 1 through a 1920-unit destination. Without a viewport
    // the buffer is 3840 pixels at scale 2.
    const bool fractional = viewport_ && told != whole && std::ceil(told - kRoundingSlack) == whole;
    const State state{fractional ? static_cast<int>(std::lround(width_ * told)) : width_ * whole,
                      fractional ? static_cast<int>(std::lround(height_ * told)) : height_ * whole,
                      fractional ? 1 : whole, width_, height_};
    // Every output's done rescales every layer, so an unchanged state returns here without making
    // a new buffer.
    if (state == state_) return;
    // The delegate is told that the buffer changed only when a buffer already existed, and not on
    // the first sizing.
    if (state_.pixelWidth > 0) owner_.delegate_.OnBackBufferChanged(*shm_);
    state_ = state;
    shm_->Resize(state.pixelWidth, state.pixelHeight,
                 runtime::Fit(owner_.pictureWidth_, owner_.pictureHeight_, state.pixelWidth, state.pixelHeight));
    // A destination of -1 unsets the viewport, so a whole scale shows the buffer through the
    // buffer scale alone.
    if (viewport_) wp_viewport_set_destination(viewport_, fractional ? width_ : -1, fractional ? height_ : -1);
    wl_surface_set_buffer_scale(surface_, state.bufferScale);
    shm_->SetReady(true);
    // The delegate is told only after the surface is resized and marked ready.
    owner_.delegate_.OnExposed(*shm_);
  }

 private:
  struct State {
    int pixelWidth = 0, pixelHeight = 0, bufferScale = 1;
    int width = 0, height = 0;  // the output's units, as configured

    // Every field is compared, so a change in units alone at the same pixel size still reapplies
    // the viewport.
    friend bool operator==(const State&, const State&) = default;
  };

  static void Configure(void* data, zwlr_layer_surface_v1* layer, uint32_t serial, uint32_t width, uint32_t height) {
    auto& self = *static_cast<OutputLayer*>(data);
    // The configure is acknowledged before the new size is applied.
    zwlr_layer_surface_v1_ack_configure(layer, serial);
    self.width_ = static_cast<int>(width);
    self.height_ = static_cast<int>(height);
    self.FollowScale();
  }

  // The compositor took the surface away, as with its output.
  static void Closed(void* data, zwlr_layer_surface_v1* /*layer*/) {
    auto& self = *static_cast<OutputLayer*>(data);
    // Remove destroys this OutputLayer, so nothing of self may be touched after this call.
    self.owner_.Remove(self.output_);
  }

  Layers& owner_;
  Output& output_;
  wl_surface* surface_;
  std::unique_ptr<ShmSurface> shm_;
  wp_viewport* viewport_ = nullptr;
  zwlr_layer_surface_v1* layer_ = nullptr;
  int width_ = 0, height_ = 0;  // units, as configured
  State state_;
};

// The seat's keyboard and pointer, whose every touch a screensaver is told:
// a key or a button pressed, and where the pointer is, from where it first
// enters.
struct Layers::Input {
  // Creates the devices the seat has now, then replaces the connection's seat callback to follow
  // later changes.
  explicit Input(Layers& owner) : owner(owner) {
    Follow(owner.connection_.seatCapabilities());
    owner.connection_.OnSeatChanged([this](uint32_t capabilities) { Follow(capabilities); });
  }
  // The callback is cleared first, so no capability change reaches a destroyed Input.
  ~Input() {
    owner.connection_.OnSeatChanged(nullptr);
    if (keyboard) wl_keyboard_destroy(keyboard);
    if (pointer) wl_pointer_destroy(pointer);
  }
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  // Each device is created once; a repeated capability event does nothing while that device is
  // already held.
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

  // wl_fixed_to_int drops the fraction of the surface coordinates; keys and buttons carry 0 and 0.
  void Tell(host::Input::Kind kind, wl_fixed_t x = 0, wl_fixed_t y = 0) {
    owner.delegate_.OnInput({kind, wl_fixed_to_int(x), wl_fixed_to_int(y)});
  }

  static const wl_keyboard_listener kKeyboard;
  static const wl_pointer_listener kPointer;

  Layers& owner;
  wl_keyboard* keyboard = nullptr;
  wl_pointer* pointer = nullptr;
};

// The listeners are built in lambdas so that each event the bound version sends has a handler; the
// unused ones are empty.
const wl_keyboard_listener Layers::Input::kKeyboard = [] {
  wl_keyboard_listener told{};
  // The program reads no keymap, so its descriptor is closed; without this, each keymap would keep
  // a descriptor open.
  told.keymap = [](void*, wl_keyboard*, uint32_t, int32_t file, uint32_t) { close(file); };
  told.enter = [](void*, wl_keyboard*, uint32_t, wl_surface*, wl_array*) {};
  told.leave = [](void*, wl_keyboard*, uint32_t, wl_surface*) {};
  // Only presses are told; releases are ignored.
  told.key = [](void* data, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t state) {
    if (state == WL_KEYBOARD_KEY_STATE_PRESSED) static_cast<Input*>(data)->Tell(host::Input::Kind::kKey);
  };
  told.modifiers = [](void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {};
  told.repeat_info = [](void*, wl_keyboard*, int32_t, int32_t) {};
  return told;
}();

const wl_pointer_listener Layers::Input::kPointer = [] {
  wl_pointer_listener told{};
  // A null cursor hides the pointer; the entry point is told as the first motion.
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
  // Scrolling is not told, so the axis events are empty.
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
  // This throws before any surface is made, so there is nothing to undo.
  if (!connection.layerShell()) {
    throw runtime::Error(runtime::ErrorKind::Host,
                         "the Wayland compositor has no layer shell, on which --root and --background are shown");
  }
  // Outputs not yet told arrive later through OnOutputAdded.
  for (Output* output : connection.Outputs()) layers_.push_back(std::make_unique<OutputLayer>(*this, *output));
  if (screensaver_ && connection.seat()) input_ = std::make_unique<Input>(*this);
  connection.OnOutputAdded([this](Output& output) {
    layers_.push_back(std::make_unique<OutputLayer>(*this, output));
    // Only outputs added later are announced this way; the layers made above at construction are
    // not.
    delegate_.OnSurfaceAdded(layers_.back()->shm());
  });
  connection.OnOutputRemoved([this](Output& output) { Remove(output); });
  // The callbacks replace any the connection held before; each one uses this object, so the
  // destructor clears them.
  connection.OnOutputsChanged([this] { FollowScales(); });
  // Sends the surfaces' first commits; their configures come with a later dispatch.
  events_.Flush();
}

// The callbacks are cleared before anything is destroyed, so none reaches a half-destroyed object.
// The flush at the end sends the destroy requests.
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

// Reached both from a compositor closing a layer and from an output's removal. An output with no
// layer, as when both happen, changes nothing. The delegate is told while the ShmSurface still
// exists.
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
