#pragma once

#include <memory>
#include <string_view>

#include "host/backend.h"
#include "host/sdl/video.h"

namespace host::wayland {

// Whether the Wayland compositor named in the environment answers and offers
// no seat. SDL's Wayland driver cannot start without a seat: it would crash.
bool LacksSeat();

// The backend for Wayland, on SDL's video started with its Wayland driver:
// it presents the window's pixels at a whole scale of the picture, and tells
// a lost compositor from a window closed.
std::unique_ptr<host::Backend> Connect(std::unique_ptr<sdl::Video> video, std::string_view caption);

}  // namespace host::wayland
