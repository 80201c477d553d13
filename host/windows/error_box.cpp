#include <SDL.h>

#include <string>

#include "host/fatal.h"
#include "host/windows/backend.h"

namespace host::windows {

// A program without a console tells of a fatal error in a message box, as
// Windows programs do; the line goes to standard error too, for a console
// or a log that may be listening there.
void ShowErrorBox(std::string_view caption, std::string_view line) {
  ReportOnStandardError(line);
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, std::string(caption).c_str(), std::string(line).c_str(), nullptr);
}

}  // namespace host::windows
