#include <SDL.h>

#include <algorithm>
#include <string>

#include "app/platform.h"
#include "host/sdl/backend.h"
#include "host/wayland/backend.h"
#include "host/x11/backend.h"
#include "runtime/error.h"

namespace {

constexpr std::string_view kWayland = "wayland";

// The drivers of a list such as "x11,wayland" but Wayland's.
std::string WithoutWayland(std::string_view drivers) {
  std::string kept;
  while (!drivers.empty()) {
    const std::string_view driver = drivers.substr(0, drivers.find(','));
    drivers.remove_prefix(std::min(drivers.size(), driver.size() + 1));
    if (driver == kWayland) continue;
    kept += (kept.empty() ? "" : ",") + std::string(driver);
  }
  return kept;
}

// The SDL video drivers to try, most preferred first: of those asked for,
// if any, else only those that show windows: without a display SDL would
// otherwise fall back to one that draws nowhere, and the program would run
// unseen. X11 comes first where both run: its frame hints are the richer. A
// compositor without a seat is passed over.
std::string VideoDrivers() {
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  std::string drivers = asked && *asked                            ? std::string(asked)
                        : SDL_getenv("WAYLAND_DISPLAY") != nullptr ? "x11,wayland"
                                                                   : "x11";
  if (drivers.find(kWayland) == std::string::npos || !host::wayland::LacksSeat()) return drivers;
  std::string kept = WithoutWayland(drivers);
  const bool x11 = kept.find("x11") != std::string::npos && SDL_getenv("DISPLAY") != nullptr;
  if (!x11) {
    throw runtime::Error(runtime::ErrorKind::Host,
                         std::string("the Wayland compositor offers no seat, without which SDL cannot show a window "
                                     "there") +
                             (kept.empty() ? "" : ", and there is no X display"));
  }
  return kept;
}

// X11 or Wayland, whichever of them SDL's video starts with; any other
// driver asked for shows the window as SDL alone does.
class UnixPlatform final : public host::Platform {
 public:
  std::unique_ptr<host::Backend> Connect(std::string_view caption) override {
    auto video = std::make_unique<host::sdl::Video>(VideoDrivers());
    const std::string_view driver = video->driver();
    if (driver == "x11") return host::x11::Connect(std::move(video), caption);
    if (driver == kWayland) return host::wayland::Connect(std::move(video), caption);
    return std::make_unique<host::sdl::Backend>(std::move(video));
  }
};

}  // namespace

std::unique_ptr<host::Platform> MakePlatform() { return std::make_unique<UnixPlatform>(); }

void ReachConsole() {}
