/*
 * An in-process Wayland server for tests, reached by clients over a Unix socket in the runtime
 * folder it is given. Surface requests gather pending state: the buffer, damage in buffer pixels,
 * scale and frame callbacks. A commit hands that state to State::Composed, which copies the
 * damaged pixels into the surface's own screen, records a Commit, releases or holds the buffer,
 * and queues the frame callbacks. RunUntil dispatches client requests and calls ShowFrame every 16
 * ms to answer the queued callbacks. Each resource reaches its State or Surface through its user
 * data, and destroy handlers remove gone resources from State's lists.
 */
#include "testing/compositor.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <wayland-server.h>

#include <algorithm>
#include <cstring>
#include <list>
#include <stdexcept>

#include "xdg-decoration-unstable-v1-server.h"
#include "xdg-shell-server.h"

namespace compositor {
namespace {

// The output's size is sent in its mode event. kRefresh is the gap between two ShowFrame calls,
// and kSocket names the socket inside the runtime folder.
constexpr int kOutputWidth = 1280, kOutputHeight = 1024;
constexpr auto kRefresh = std::chrono::milliseconds(16);
constexpr const char* kSocket = "wayland-test";
// What the screen holds where nothing was composed yet.
constexpr uint32_t kNothing = 0xdeadbeef;
// Composed XORs two pixels and masks the result with this, so pixels that differ only in the
// unused byte count as equal.
constexpr uint32_t kColour = 0x00ffffff;  // XRGB's pixel, without its unused byte

// Requests the compositor takes note of and does nothing with; the function
// pointer's type gives the arguments.
template <typename... Arguments>
void Ignore(Arguments...) {}
// Serves every destructor request; destroying the resource runs its destroy handler, such as
// SurfaceGone or FrameGone.
template <typename... Arguments>
void Destroy(wl_client* /*client*/, wl_resource* resource, Arguments...) {
  wl_resource_destroy(resource);
}

// A buffer the compositor was given, forgotten when its client destroys it.
class BufferRef {
 public:
  // The notify function is fixed here; the listener's link is in a buffer's destroy list only
  // while buffer_ is set.
  BufferRef() { gone_.notify = Gone; }
  // Unlinks the listener, so no buffer's destroy signal is left pointing into a destroyed
  // BufferRef.
  ~BufferRef() { Set(nullptr); }
  // Copying is deleted because the listener's link sits inside this object; this is also why State
  // keeps these in a std::list, whose elements never move.
  BufferRef(const BufferRef&) = delete;
  BufferRef& operator=(const BufferRef&) = delete;

  wl_resource* get() const { return buffer_; }
  void Set(wl_resource* buffer) {
    // Leaves the old buffer's destroy list before taking the new buffer.
    if (buffer_) wl_list_remove(&gone_.link);
    buffer_ = buffer;
    if (buffer_) wl_resource_add_destroy_listener(buffer_, &gone_);
  }

 private:
  // Runs when the client destroys the buffer. The self-linked list lets a later Set or the
  // destructor call wl_list_remove harmlessly, and the null buffer_ tells Composed and HoldBuffers
  // that the buffer is gone.
  static void Gone(wl_listener* listener, void* /*data*/) {
    BufferRef* self = wl_container_of(listener, self, gone_);
    wl_list_init(&self->gone_.link);
    self->buffer_ = nullptr;
  }

  wl_resource* buffer_ = nullptr;
  wl_listener gone_{};
};

struct Rect {
  int x, y, width, height;
};

}  // namespace

struct Surface;

// What binding a global makes: an object with the implementation given, and
// the functions called once it is made and once it goes.
struct Binding {
  // Passed as the global's data, so every binding finds the state. bound runs after the resource
  // is made, and gone becomes its destroy handler.
  State* state;
  void (*bound)(wl_resource*);
  void (*gone)(wl_resource*);
};

struct State {
  wl_display* display = wl_display_create();
  std::filesystem::path folder;
  int scale = 1;
  bool holdBuffers = false;
  bool withholdFrames = false;
  uint32_t serial = 0;
  std::vector<Commit> commits;
  std::vector<wl_resource*> outputs;
  std::vector<wl_resource*> toplevels;
  // Lets FrameGone reach every surface's callback list.
  std::vector<Surface*> surfaces;
  std::vector<wl_resource*> frames;  // committed, waiting to be told the frame was shown
  // A std::list, so each BufferRef's listener stays where the buffer's destroy list points.
  std::list<BufferRef> held;
  // A std::list, because wl_global_create keeps a pointer to each Binding.
  std::list<Binding> bindings;

  void Composed(Surface& surface);
  void ShowFrame();
};

struct Surface {
  explicit Surface(State& of) : state(of) {}

  State& state;
  // The buffer attached since the last commit.
  BufferRef pending;
  // Set by every attach, including an attach of no buffer; Composed composes only when a buffer is
  // also still pending.
  bool attached = false;
  std::vector<Rect> damage;  // in the buffer's pixels
  std::vector<wl_resource*> frames;
  // damage() converts its rectangle with pendingScale as it stands at that request; scale takes
  // pendingScale's value at commit.
  int pendingScale = 1, scale = 1;
  int width = 0, height = 0;
  // width × height pixels, built only from damaged parts; it is compared with the whole buffer.
  std::vector<uint32_t> screen;
  wl_resource* xdgSurface = nullptr;
  wl_resource* toplevel = nullptr;
  // Set by the first commit after the toplevel role is given; that commit sends the one configure
  // this surface ever gets.
  bool configured = false;
};

namespace {

// Callbacks, globals and outputs carry the State as user data; wl_surface, xdg_surface and
// xdg_toplevel carry the Surface.
State& StateOf(wl_resource* resource) { return *static_cast<State*>(wl_resource_get_user_data(resource)); }
Surface* SurfaceOf(wl_resource* resource) { return static_cast<Surface*>(wl_resource_get_user_data(resource)); }

// The destroy handler of every frame callback. It runs when ShowFrame destroys the callback or
// when its client goes, and it clears the callback from both queues so done is never sent to a
// freed resource.
void FrameGone(wl_resource* callback) {
  State& state = StateOf(callback);
  std::erase(state.frames, callback);
  for (Surface* surface : state.surfaces) std::erase(surface->frames, callback);
}

const struct wl_surface_interface kSurface {
  .destroy = Destroy,
  .attach =
      [](wl_client*, wl_resource* resource, wl_resource* buffer, int32_t, int32_t) {
        // A second attach before the commit replaces the first; BufferRef moves its listener to
        // the new buffer.
        SurfaceOf(resource)->pending.Set(buffer);
        SurfaceOf(resource)->attached = true;
      },
  .damage =
      [](wl_client*, wl_resource* resource, int32_t x, int32_t y, int32_t width, int32_t height) {
        Surface& surface = *SurfaceOf(resource);
        const int s = surface.pendingScale;
        // Converts surface coordinates to buffer pixels: at scale 2, damage (10, 5, 20, 20)
        // becomes (20, 10, 40, 40).
        surface.damage.push_back({x * s, y * s, width * s, height * s});
      },
  .frame =
      [](wl_client* client, wl_resource* resource, uint32_t id) {
        Surface& surface = *SurfaceOf(resource);
        wl_resource* callback = wl_resource_create(client, &wl_callback_interface, 1, id);
        // wl_callback has no requests, so no implementation is given; the State data lets
        // FrameGone find the queues.
        wl_resource_set_implementation(callback, nullptr, &surface.state, FrameGone);
        surface.frames.push_back(callback);
      },
  .set_opaque_region = Ignore, .set_input_region = Ignore,
  .commit = [](wl_client*, wl_resource* resource) { SurfaceOf(resource)->state.Composed(*SurfaceOf(resource)); },
  .set_buffer_transform = Ignore,
  .set_buffer_scale = [](wl_client*, wl_resource* resource,
                         int32_t scale) { SurfaceOf(resource)->pendingScale = scale; },
  .damage_buffer =
      [](wl_client*, wl_resource* resource, int32_t x, int32_t y, int32_t width, int32_t height) {
        // Already in buffer pixels, so it is stored unscaled.
        SurfaceOf(resource)->damage.push_back({x, y, width, height});
      },
  .offset = Ignore,
};

void SurfaceGone(wl_resource* resource) {
  Surface* surface = SurfaceOf(resource);
  // Unlike the shell's objects, SurfaceGone does not keep this Surface reachable after the delete
  // below.
  std::erase(surface->state.surfaces, surface);
  // The shell's objects outlive their surface when a client goes.
  for (wl_resource* role : {surface->xdgSurface, surface->toplevel}) {
    // Clearing the user data makes ToplevelGone and XdgSurfaceGone find no Surface and do nothing.
    if (role) wl_resource_set_user_data(role, nullptr);
  }
  // Removed here because ToplevelGone will no longer find this surface.
  std::erase(surface->state.toplevels, surface->toplevel);
  delete surface;
}

const struct wl_region_interface kRegion { .destroy = Destroy, .add = Ignore, .subtract = Ignore };

const struct wl_compositor_interface kCompositor {
  .create_surface =
      [](wl_client* client, wl_resource* resource, uint32_t id) {
        // The surface takes the version of the client's compositor binding, at most 4.
        wl_resource* made = wl_resource_create(client, &wl_surface_interface, wl_resource_get_version(resource), id);
        // Owned through the resource's user data until SurfaceGone deletes it.
        auto* surface = new Surface(StateOf(resource));
        surface->state.surfaces.push_back(surface);
        wl_resource_set_implementation(made, &kSurface, surface, SurfaceGone);
      },
  .create_region = [](wl_client* client, wl_resource*, uint32_t id) {
    // Regions are made so clients can send them, but nothing is kept.
    wl_resource_set_implementation(wl_resource_create(client, &wl_region_interface, 1, id), &kRegion, nullptr, nullptr);
  },
};

const struct xdg_toplevel_interface kToplevel {
  .destroy = Destroy, .set_parent = Ignore, .set_title = Ignore, .set_app_id = Ignore, .show_window_menu = Ignore,
  .move = Ignore, .resize = Ignore, .set_max_size = Ignore, .set_min_size = Ignore, .set_maximized = Ignore,
  .unset_maximized = Ignore, .set_fullscreen = Ignore, .unset_fullscreen = Ignore, .set_minimized = Ignore,
};

void ToplevelGone(wl_resource* resource) {
  // The Surface is null once SurfaceGone ran first.
  if (Surface* surface = SurfaceOf(resource)) {
    std::erase(surface->state.toplevels, resource);
    surface->toplevel = nullptr;
  }
}

const struct xdg_surface_interface kXdgSurface {
  .destroy = Destroy,
  .get_toplevel =
      [](wl_client* client, wl_resource* resource, uint32_t id) {
        Surface& surface = *SurfaceOf(resource);
        // Stored on the Surface so Composed can configure it and CloseWindows can reach it.
        surface.toplevel = wl_resource_create(client, &xdg_toplevel_interface, 1, id);
        wl_resource_set_implementation(surface.toplevel, &kToplevel, &surface, ToplevelGone);
        surface.state.toplevels.push_back(surface.toplevel);
      },
  .get_popup = Ignore, .set_window_geometry = Ignore, .ack_configure = Ignore,
};

void XdgSurfaceGone(wl_resource* resource) {
  if (Surface* surface = SurfaceOf(resource)) surface->xdgSurface = nullptr;
}

const struct xdg_wm_base_interface kWmBase {
  .destroy = Destroy, .create_positioner = Ignore,
  .get_xdg_surface =
      [](wl_client* client, wl_resource*, uint32_t id, wl_resource* of) {
        Surface& surface = *SurfaceOf(of);
        // Stored so the first configure can be acknowledged with a serial on it.
        surface.xdgSurface = wl_resource_create(client, &xdg_surface_interface, 1, id);
        wl_resource_set_implementation(surface.xdgSurface, &kXdgSurface, &surface, XdgSurfaceGone);
      },
  .pong = Ignore,
};

// Every window gets the compositor's own frame.
const struct zxdg_toplevel_decoration_v1_interface kDecoration {
  .destroy = Destroy,
  .set_mode =
      [](wl_client*, wl_resource* resource, uint32_t) {
        // Any mode asked for is answered as server-side; a client that never calls set_mode gets
        // no configure.
        zxdg_toplevel_decoration_v1_send_configure(resource, ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE);
      },
  .unset_mode = Ignore,
};

const struct zxdg_decoration_manager_v1_interface kDecorations {
  .destroy = Destroy, .get_toplevel_decoration = [](wl_client* client, wl_resource*, uint32_t id, wl_resource*) {
    wl_resource_set_implementation(wl_resource_create(client, &zxdg_toplevel_decoration_v1_interface, 1, id),
                                   &kDecoration, nullptr, nullptr);
  },
};

const struct wl_output_interface kOutput { .release = Destroy };

void OutputGone(wl_resource* resource) { std::erase(StateOf(resource).outputs, resource); }

void TellOutput(wl_resource* output, int scale) {
  // Older bindings of the output get neither the scale nor the done event.
  if (wl_resource_get_version(output) >= WL_OUTPUT_SCALE_SINCE_VERSION) wl_output_send_scale(output, scale);
  if (wl_resource_get_version(output) >= WL_OUTPUT_DONE_SINCE_VERSION) wl_output_send_done(output);
}

// A global whose every binding gets the implementation given, with the
// compositor's state as its data.
template <const wl_interface* Interface, auto Implementation, int Version>
void AddGlobal(State& state, void (*bound)(wl_resource*) = nullptr, void (*gone)(wl_resource*) = nullptr) {
  // The Binding stays in State's list, whose addresses are stable, for as long as the global
  // lives.
  Binding* binding = &state.bindings.emplace_back(Binding{&state, bound, gone});
  wl_global_create(state.display, Interface, Version, binding,
                   [](wl_client* client, void* data, uint32_t version, uint32_t id) {
                     auto& binding = *static_cast<Binding*>(data);
                     // Made at the version the client asked for, which libwayland bounds by
                     // Version.
                     wl_resource* resource = wl_resource_create(client, Interface, static_cast<int>(version), id);
                     wl_resource_set_implementation(resource, Implementation, binding.state, binding.gone);
                     if (binding.bound) binding.bound(resource);
                   });
}

}  // namespace

void State::Composed(Surface& surface) {
  // Adopted even when no buffer comes with the commit.
  surface.scale = surface.pendingScale;
  // Skipped when no buffer was attached, when a null buffer was attached, or when the buffer was
  // destroyed before the commit.
  if (surface.attached && surface.pending.get()) {
    wl_resource* buffer = surface.pending.get();
    wl_shm_buffer* shm = wl_shm_buffer_get(buffer);
    if (!shm) throw std::runtime_error("a buffer not of shared memory");
    const int width = wl_shm_buffer_get_width(shm), height = wl_shm_buffer_get_height(shm);
    // The stride is in bytes and becomes 32-bit pixels: a stride of 5120 gives 1280.
    const int stride = wl_shm_buffer_get_stride(shm) / 4;
    if (width != surface.width || height != surface.height) {
      surface.width = width;
      surface.height = height;
      // A new size starts the screen afresh, so pixels that no damage has covered yet differ from
      // the buffer and make whole false.
      surface.screen.assign(static_cast<size_t>(width) * static_cast<size_t>(height), kNothing);
    }
    // Reads of the client's memory are bracketed by begin and end access, as libwayland requires.
    wl_shm_buffer_begin_access(shm);
    const auto* pixels = static_cast<const uint32_t*>(wl_shm_buffer_get_data(shm));
    const auto at = [&](int x, int y) { return static_cast<size_t>(y) * static_cast<size_t>(width) + x; };
    for (const Rect& part : surface.damage) {
      // Damage is clipped to the buffer: x = -10 with width 30 on a 20-wide buffer covers columns
      // 0 through 19.
      for (int y = std::max(0, part.y); y < std::min(height, part.y + part.height); ++y) {
        for (int x = std::max(0, part.x); x < std::min(width, part.x + part.width); ++x) {
          surface.screen[at(x, y)] = pixels[static_cast<size_t>(y) * static_cast<size_t>(stride) + x];
        }
      }
    }
    bool whole = true;
    // whole stops at the first pixel whose colour bytes differ between the screen and the buffer.
    for (int y = 0; y < height && whole; ++y) {
      for (int x = 0; x < width && whole; ++x) {
        whole = ((surface.screen[at(x, y)] ^ pixels[static_cast<size_t>(y) * static_cast<size_t>(stride) + x]) &
                 kColour) == 0;
      }
    }
    wl_shm_buffer_end_access(shm);
    commits.push_back({Steady::now(), width, height, surface.scale, whole});
    // A held buffer is not released, so the client cannot reuse it until HoldBuffers(false).
    if (holdBuffers) {
      held.emplace_back().Set(buffer);
    } else {
      wl_buffer_send_release(buffer);
    }
  }
  // All pending state is cleared, whether or not a buffer was composed.
  surface.pending.Set(nullptr);
  surface.attached = false;
  surface.damage.clear();
  // Callbacks asked for before this commit wait here for the next ShowFrame.
  frames.insert(frames.end(), surface.frames.begin(), surface.frames.end());
  surface.frames.clear();
  if (surface.toplevel && !surface.configured) {
    surface.configured = true;
    wl_array states;
    wl_array_init(&states);
    // A size of 0 × 0 leaves the window's size to the client.
    xdg_toplevel_send_configure(surface.toplevel, 0, 0, &states);
    wl_array_release(&states);
    xdg_surface_send_configure(surface.xdgSurface, ++serial);
  }
}

void State::ShowFrame() {
  // While withheld, callbacks stay queued and are answered at the first frame after the release.
  if (withholdFrames) return;
  // Milliseconds since the steady clock's epoch, cut to 32 bits as wl_callback.done carries them.
  const auto now = static_cast<uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Steady::now().time_since_epoch()).count());
  // Iterates over a copy, because each wl_resource_destroy runs FrameGone, which erases from
  // frames.
  for (wl_resource* callback : std::vector<wl_resource*>(frames)) {
    wl_callback_send_done(callback, now);
    wl_resource_destroy(callback);
  }
}

Compositor::Compositor(const std::filesystem::path& runtimeFolder) : state_(std::make_unique<State>()) {
  State& state = *state_;
  state.folder = runtimeFolder;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = (runtimeFolder / kSocket).string();
  // The address is zeroed and one byte is left free, so sun_path ends in a NUL.
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  const int listening = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listening < 0 || bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      listen(listening, 8) != 0 || wl_display_add_socket_fd(state.display, listening) != 0) {
    throw std::runtime_error("cannot listen at " + path);
  }
  // Gives clients the wl_shm global, the only kind of buffer Composed accepts.
  wl_display_init_shm(state.display);
  AddGlobal<&wl_compositor_interface, &kCompositor, 4>(state);
  AddGlobal<&xdg_wm_base_interface, &kWmBase, 1>(state);
  AddGlobal<&zxdg_decoration_manager_v1_interface, &kDecorations, 1>(state);
  // Each new output binding gets its geometry, mode and current scale, and is tracked so SetScale
  // can reach it.
  AddGlobal<&wl_output_interface, &kOutput, 3>(
      state,
      [](wl_resource* output) {
        State& state = StateOf(output);
        state.outputs.push_back(output);
        wl_output_send_geometry(output, 0, 0, 340, 270, WL_OUTPUT_SUBPIXEL_UNKNOWN, "test", "test",
                                WL_OUTPUT_TRANSFORM_NORMAL);
        wl_output_send_mode(output, WL_OUTPUT_MODE_CURRENT | WL_OUTPUT_MODE_PREFERRED, kOutputWidth, kOutputHeight,
                            60000);
        TellOutput(output, state.scale);
      },
      OutputGone);
}

Compositor::~Compositor() {
  // Clients go first, so their resources' destroy handlers run while State is whole.
  wl_display_destroy_clients(state_->display);
  wl_display_destroy(state_->display);
  // The socket file was bound here, so it is removed here.
  std::filesystem::remove(state_->folder / kSocket);
}

std::vector<std::string> Compositor::Environment() const {
  return {"XDG_RUNTIME_DIR=" + state_->folder.string(), std::string("WAYLAND_DISPLAY=") + kSocket};
}

void Compositor::RunFor(Steady::duration time) {
  // A condition that never holds makes RunUntil run until the time runs out.
  RunUntil([] { return false; }, time);
}

bool Compositor::RunUntil(const std::function<bool()>& done, Steady::duration limit) {
  const auto deadline = Steady::now() + limit;
  wl_event_loop* loop = wl_display_get_event_loop(state_->display);
  // The first frame comes one refresh period after the start.
  auto frame = Steady::now() + kRefresh;
  while (!done()) {
    const auto now = Steady::now();
    // done is checked first, so a condition that already holds returns true even with no time
    // given.
    if (now >= deadline) return false;
    if (now >= frame) {
      state_->ShowFrame();
      frame = now + kRefresh;
    }
    // Rounded up, so a wait of 0.3 ms becomes 1 ms rather than 0; dispatch then blocks until the
    // next frame or the deadline, whichever comes first.
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(std::min(frame, deadline) - now);
    wl_event_loop_dispatch(loop, static_cast<int>(wait.count()));
    // Sends the events that the handlers queued during dispatch.
    wl_display_flush_clients(state_->display);
  }
  return true;
}

void Compositor::HoldBuffers(bool hold) {
  state_->holdBuffers = hold;
  if (hold) return;
  for (const BufferRef& buffer : state_->held) {
    // Buffers their clients destroyed meanwhile are null and are skipped.
    if (buffer.get()) wl_buffer_send_release(buffer.get());
  }
  state_->held.clear();
}

// Nothing is sent here; queued callbacks are answered by the next ShowFrame that RunUntil makes.
void Compositor::WithholdFrames(bool withhold) { state_->withholdFrames = withhold; }

void Compositor::SetScale(int scale) {
  state_->scale = scale;
  // Outputs bound later get the new scale when they bind.
  for (wl_resource* output : state_->outputs) TellOutput(output, scale);
}

void Compositor::CloseWindows() {
  // Only asks; the window stays until its client destroys it.
  for (wl_resource* toplevel : state_->toplevels) xdg_toplevel_send_close(toplevel);
}

// The display and its socket remain, so clients can connect again.
void Compositor::Quit() { wl_display_destroy_clients(state_->display); }

const std::vector<Commit>& Compositor::commits() const { return state_->commits; }

}  // namespace compositor
