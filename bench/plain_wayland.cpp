// The reference the program's --root on Wayland is measured against: the
// same tree, swaying the same way, as a Wayland programmer would first write
// it: a full-screen window of shared memory whose whole buffer is drawn, the
// picture enlarged to fit, and handed over each tick.
//
//   plain-wayland-tree

#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "anim/animate_values.h"
#include "host/software_surface.h"
#include "runtime/clock.h"
#include "runtime/enlarge.h"
#include "runtime/random.h"
#include "runtime/scale.h"
#include "testing/picture.h"
#include "tree/fractal_tree.h"
#include "xdg-shell.h"

namespace {

constexpr int kWidth = pixels::kPictureWidth, kHeight = pixels::kPictureHeight;
constexpr auto kTick = std::chrono::milliseconds(100);

// Shared by every listener through its data pointer, and filled in while the round trips and the
// first configure are dispatched.
struct State {
  wl_compositor* compositor = nullptr;
  wl_shm* shm = nullptr;
  xdg_wm_base* base = nullptr;
  int width = 0, height = 0;              // as configured
  // Each current mode reported overwrites these, so the last one to arrive is used.
  int outputWidth = 0, outputHeight = 0;  // where the compositor leaves the size to the window
  bool configured = false;
  bool closed = false;
};

// Answers each ping, as xdg-shell requires of a client that should count as responsive.
const xdg_wm_base_listener kBase{[](void*, xdg_wm_base* base, uint32_t serial) { xdg_wm_base_pong(base, serial); }};

// Every slot holds a function, since libwayland calls whichever event arrives; only the mode event
// does any work.
const wl_output_listener kOutput{
    [](void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*, const char*, int32_t) {},
    [](void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t) {
      // Modes that are not current are skipped. If an output lists 1920x1080 as current and
      // 1280x720 besides, only 1920x1080 is kept.
      if ((flags & WL_OUTPUT_MODE_CURRENT) == 0) return;
      static_cast<State*>(data)->outputWidth = width;
      static_cast<State*>(data)->outputHeight = height;
    },
    [](void*, wl_output*) {},
    [](void*, wl_output*, int32_t) {},
    [](void*, wl_output*, const char*) {},
    [](void*, wl_output*, const char*) {},
};

// Each global is bound at version 1, whatever version the compositor offers.
const wl_registry_listener kRegistry{
    [](void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t /*version*/) {
      auto& state = *static_cast<State*>(data);
      const std::string_view offered(interface);
      if (offered == wl_compositor_interface.name) {
        state.compositor = static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 1));
      } else if (offered == wl_shm_interface.name) {
        state.shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
      } else if (offered == wl_output_interface.name && state.outputWidth == 0) {
        auto* output = static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, 1));
        wl_output_add_listener(output, &kOutput, &state);
      } else if (offered == xdg_wm_base_interface.name) {
        state.base = static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
        xdg_wm_base_add_listener(state.base, &kBase, nullptr);
      }
    },
    [](void*, wl_registry*, uint32_t) {},
};

// Each configure is acknowledged, and setting configured ends the wait for the first one.
const xdg_surface_listener kSurface{[](void* data, xdg_surface* surface, uint32_t serial) {
  xdg_surface_ack_configure(surface, serial);
  static_cast<State*>(data)->configured = true;
}};

// A width or height of 0 leaves the size to the client, so the earlier value is kept.
const xdg_toplevel_listener kToplevel{
    [](void* data, xdg_toplevel*, int32_t width, int32_t height, wl_array*) {
      auto& state = *static_cast<State*>(data);
      if (width > 0) state.width = width;
      if (height > 0) state.height = height;
    },
    [](void* data, xdg_toplevel*) { static_cast<State*>(data)->closed = true; },
    [](void*, xdg_toplevel*, int32_t, int32_t) {},
    [](void*, xdg_toplevel*, wl_array*) {},
};

// Returns 1 when any step it needs from the compositor fails, and 0 once the window has been
// closed.
int Run() {
  wl_display* display = wl_display_connect(nullptr);
  if (!display) return 1;
  State state;
  wl_registry_add_listener(wl_display_get_registry(display), &kRegistry, &state);
  // One round trip for the globals, one for what the output tells once bound.
  wl_display_roundtrip(display);
  // Without this second round trip, the output's mode would not yet be known when the size falls
  // back to it.
  wl_display_roundtrip(display);
  if (!state.compositor || !state.shm || !state.base) return 1;
  wl_surface* surface = wl_compositor_create_surface(state.compositor);
  xdg_surface* shell = xdg_wm_base_get_xdg_surface(state.base, surface);
  xdg_surface_add_listener(shell, &kSurface, &state);
  xdg_toplevel* toplevel = xdg_surface_get_toplevel(shell);
  xdg_toplevel_add_listener(toplevel, &kToplevel, &state);
  // Passing no output lets the compositor choose where the window goes full screen.
  xdg_toplevel_set_fullscreen(toplevel, nullptr);
  // This first commit, made without a buffer, is what asks the compositor for the first configure.
  wl_surface_commit(surface);
  while (!state.configured && wl_display_dispatch(display) >= 0) {
  }
  // If the compositor named no size, the output's current mode is used instead.
  if (state.width <= 0 || state.height <= 0) {
    state.width = state.outputWidth;
    state.height = state.outputHeight;
  }
  if (state.width <= 0 || state.height <= 0) return 1;

  // Two buffers, drawn into by turns.
  const size_t size = static_cast<size_t>(state.width) * static_cast<size_t>(state.height) * 4;
  const int file = memfd_create("plain-wayland-tree", MFD_CLOEXEC);
  if (file < 0 || ftruncate(file, static_cast<off_t>(2 * size)) != 0) return 1;
  void* memory = mmap(nullptr, 2 * size, PROT_READ | PROT_WRITE, MAP_SHARED, file, 0);
  if (memory == MAP_FAILED) return 1;
  wl_shm_pool* pool = wl_shm_create_pool(state.shm, file, static_cast<int32_t>(2 * size));
  wl_buffer* buffers[2];
  for (int i = 0; i < 2; ++i) {
    // Buffer i starts i * size bytes into the pool, with rows width * 4 bytes apart.
    buffers[i] = wl_shm_pool_create_buffer(pool, static_cast<int32_t>(i * size), state.width, state.height,
                                           state.width * 4, WL_SHM_FORMAT_XRGB8888);
  }

  // The tree is drawn at the program's own picture size and enlarged into the whole buffer each
  // tick.
  host::SoftwareSurface picture(kWidth, kHeight, 0);
  float tilt = 0, spread = 0;
  runtime::SystemClock clock;
  runtime::Generator random;
  anim::clsAnimateValues animation(clock, random);
  animation.Init(20, 40);
  // Computed once, since the size is fixed after the first configure.
  const runtime::Placement placement = runtime::Fit(kWidth, kHeight, state.width, state.height);
  auto next = std::chrono::steady_clock::now() + kTick;
  // turn alternates 0, 1, 0 through the exclusive or, choosing the buffer drawn this tick.
  for (int turn = 0; !state.closed; turn ^= 1) {
    // Requests are flushed before each poll. The wait is rounded up to whole milliseconds, and the
    // loop runs until the tick is due, so close or ping events are handled while waiting.
    for (auto now = std::chrono::steady_clock::now(); now < next; now = std::chrono::steady_clock::now()) {
      wl_display_flush(display);
      pollfd ready{wl_display_get_fd(display), POLLIN, 0};
      if (poll(&ready, 1, static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(next - now).count())) > 0 &&
          wl_display_dispatch(display) < 0) {
        return 1;
      }
    }
    // Advancing from the previous deadline rather than from now keeps the ticks from drifting.
    next += kTick;
    picture.Cls();
    // The tree is drawn with the angles from the previous tick before the animation moves on, so
    // the first frame uses tilt 0 and spread 0.
    tree::FractalTree(picture, tilt, spread).DrawWhole();
    tilt = animation.GetA() - 10;
    spread = animation.GetB();
    animation.Update();
    // Points at the byte offset turn * size in the shared memory, the same place the chosen buffer
    // was made from.
    auto* pixels = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(memory) + static_cast<size_t>(turn) * size);
    // The stride is counted in pixels, here the full width, since the buffer is packed with no
    // padding between rows.
    runtime::raster::Enlarge(picture.pixels(),
                             {.pixels = pixels, .stride = state.width, .width = state.width, .height = state.height},
                             placement, 0);
    wl_surface_attach(surface, buffers[turn], 0, 0);
    // The whole surface is marked damaged every tick, since the whole buffer is redrawn.
    wl_surface_damage(surface, 0, 0, state.width, state.height);
    wl_surface_commit(surface);
  }
  wl_display_disconnect(display);
  return 0;
}

}  // namespace

// Any exception ends the program with status 1.
int main() {
  try {
    return Run();
  } catch (...) {
    return 1;
  }
}
