/*
 * Starts SDL's video with the given drivers forced over any other hint and the screen saver left
 * on, quits SDL on destruction, and reports the driver chosen.
 */
#include "host/sdl/video.h"

#include <SDL.h>

#include "host/sdl/check.h"

namespace host::sdl {

Video::Video(const std::string& drivers) {
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, drivers.c_str(), SDL_HINT_OVERRIDE);
  CheckSdl("no display to show the window on", [] { return SDL_Init(SDL_INIT_VIDEO); });
}

Video::~Video() { SDL_Quit(); }

std::string_view Video::driver() const {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver ? driver : "";
}

}  // namespace host::sdl
