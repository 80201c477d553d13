#pragma once

#include <memory>
#include <string_view>

#include "host/backend.h"

namespace host::wayland {

// The backend for Wayland, talking to the compositor itself: none where no
// compositor answers or it cannot show the program's window. It shows the
// program's own window, and over or behind every window on the desktop's
// layers; another program's window is X11's.
std::unique_ptr<host::Backend> Connect();

}  // namespace host::wayland
