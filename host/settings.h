#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

#include "runtime/colour.h"
#include "runtime/surface.h"

namespace host {

// A window's fixed settings.
struct WindowSettings {
  std::string_view caption;
  int width;  // client area, pixels
  int height;
  runtime::Colour background;
  std::chrono::milliseconds timerInterval;
  int iconSize;  // pixels, square
  void (*paintIcon)(runtime::Surface& icon, int size);
};

// How the window is shown, as the user asked.
struct ShowOptions {
  int scale = 0;  // whole enlargement of the window and its picture; 0 for the desktop's scale
  // Drawing into an existing window instead of one of the program's own: the
  // window with this id, or with root, the screensaver's or the screen's.
  std::optional<uint64_t> windowId = std::nullopt;
  bool root = false;
  // As a live wallpaper: on the desktop's background, behind every window,
  // taking no input, until the program is ended.
  bool background = false;
  // As a Windows screensaver: over the whole screen until the user touches a
  // key or the mouse; or, asked for its settings, only telling there are
  // none, above the window with windowId if given.
  bool fullScreen = false;
  bool settings = false;

  friend bool operator==(const ShowOptions&, const ShowOptions&) = default;
};

}  // namespace host
