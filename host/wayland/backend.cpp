/*
 * Picks the kind of Wayland surface that shows each window the program asks for, over one
 * compositor connection opened by Connect and shared by every window it opens. Layers keeps a
 * reference to that connection, so it must outlive them.
 */
#include "host/wayland/backend.h"

#include "host/wayland/connection.h"
#include "host/wayland/layers.h"
#include "host/wayland/toplevel.h"
#include "runtime/error.h"

namespace host::wayland {
namespace {

class WaylandBackend final : public host::Backend {
 public:
  explicit WaylandBackend(std::unique_ptr<Connection> connection) : connection_(std::move(connection)) {}

  std::unique_ptr<host::Window> OpenWindow(const WindowSettings& settings, const ShowOptions& options,
                                           WindowDelegate& delegate) override {
    // A window id or full screen asks to draw into a window the program does not own, so these
    // fail before any surface is made.
    if (options.windowId || options.fullScreen) {
      throw runtime::Error(runtime::ErrorKind::Host, "Wayland has no other program's window to draw into");
    }
    // Root and background both go on the layer shell; only root is passed on as the screensaver
    // flag, which picks the overlay layer and keyboard input.
    if (options.root || options.background) {
      return std::make_unique<Layers>(*connection_, settings, options.root, delegate);
    }
    return std::make_unique<Toplevel>(*connection_, settings, options.scale, delegate);
  }

 private:
  std::unique_ptr<Connection> connection_;
};

}  // namespace

std::unique_ptr<host::Backend> Connect() {
  std::unique_ptr<Connection> connection = Connection::Open();
  // No compositor, or one lacking what a window needs, gives the caller null rather than an error.
  if (!connection) return nullptr;
  return std::make_unique<WaylandBackend>(std::move(connection));
}

}  // namespace host::wayland
