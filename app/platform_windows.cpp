#include <SDL.h>

#include <string>

#include "app/platform.h"
#include "host/windows/backend.h"

namespace {

class WindowsPlatform final : public host::Platform {
 public:
  std::unique_ptr<host::Backend> Connect(std::string_view /*caption*/, const host::ShowOptions& /*options*/) override {
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    return host::windows::Connect(std::make_unique<host::sdl::Video>(asked && *asked ? asked : "windows"));
  }

  // A program without a console tells of a fatal error in a message box, as
  // Windows programs do.
  void ReportFatalError(std::string_view caption, std::string_view line) override {
    host::windows::ShowErrorBox(caption, line);
  }

  void TellThereAreNoSettings(std::string_view caption, std::optional<uint64_t> owner) override {
    host::windows::TellThereAreNoSettings(caption, owner);
  }
};

}  // namespace

std::unique_ptr<host::Platform> MakePlatform() { return std::make_unique<WindowsPlatform>(); }

void ReachConsole() { host::windows::ReachConsole(); }
