#pragma once

#include <memory>
#include <string_view>

#include "host/backend.h"
#include "host/sdl/video.h"

namespace host::x11 {

// The backend for X11, on SDL's video started with its X11 driver. It reads
// the desktop's scale and picks a visual the window's pixels can use, from a
// short connection of its own to the X server. From then on, losing the
// connection ends the program at once, with one line on standard error and
// status 1: nothing can be shown any more, and the toolkit would otherwise
// end it with a message of its own.
std::unique_ptr<host::Backend> Connect(std::unique_ptr<sdl::Video> video, std::string_view caption);

}  // namespace host::x11
