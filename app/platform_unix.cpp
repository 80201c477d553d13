#include <SDL.h>

#include <string>
#include <string_view>

#include "app/platform.h"
#include "host/sdl/backend.h"
#include "host/wayland/backend.h"
#include "host/x11/backend.h"
#include "runtime/error.h"

namespace {

constexpr std::string_view kWayland = "wayland";
// Where none is asked for: a compositor's own window first, as the desktops
// that run one mean their programs to be shown; X11 where none answers.
constexpr const char* kPreferred = "wayland,x11";

// The window systems asked for in SDL_VIDEODRIVER, most preferred first,
// else the preferred ones.
std::string AskedDrivers() {
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  return asked && *asked ? asked : kPreferred;
}

// The first window system asked for that can show the window: Wayland talks
// to the compositor itself and shows the program's own window and the whole
// screen, on the desktop's layers; X11, or any other driver asked for, goes
// through SDL's video, and draws into other programs' windows, as an X
// screensaver's.
class UnixPlatform final : public host::Platform {
 public:
  std::unique_ptr<host::Backend> Connect(std::string_view caption, const host::ShowOptions& options) override {
    std::string rest = AskedDrivers();
    const bool onWayland =
        !options.windowId && !((options.root || options.background) && SDL_getenv("XSCREENSAVER_WINDOW"));
    std::string others;
    while (!rest.empty()) {
      const std::string driver = rest.substr(0, rest.find(','));
      rest.erase(0, std::min(rest.size(), driver.size() + 1));
      if (driver != kWayland) {
        others += (others.empty() ? "" : ",") + driver;
      } else if (others.empty() && onWayland) {
        if (auto backend = host::wayland::Connect()) return backend;
      }
    }
    if (others.empty()) {
      throw runtime::Error(runtime::ErrorKind::Host, onWayland ? "no Wayland compositor to show the window on"
                                                               : "Wayland has no other program's window to draw into");
    }
    auto video = std::make_unique<host::sdl::Video>(others);
    if (video->driver() == "x11") return host::x11::Connect(std::move(video), caption);
    return std::make_unique<host::sdl::Backend>(std::move(video));
  }
};

}  // namespace

std::unique_ptr<host::Platform> MakePlatform() { return std::make_unique<UnixPlatform>(); }

void ReachConsole() {}
