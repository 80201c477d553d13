#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "host/backend.h"
#include "host/sdl/video.h"

namespace host::windows {

// The backend for Windows, on SDL's video: the window's frame as Windows
// draws it, at the monitor's DPI, and a screensaver's preview drawn into the
// settings' window.
std::unique_ptr<host::Backend> Connect(std::unique_ptr<sdl::Video> video);

// Tells of the error that ends the program in a message box, and on
// standard error.
void ShowErrorBox(std::string_view caption, std::string_view line);

// Tells that the program has no settings in a message box, above the window
// given, if any.
void TellThereAreNoSettings(std::string_view caption, std::optional<uint64_t> owner);

// Makes what the program prints reach the console it was started from,
// where it has none of its own, as a Windows program with windows only.
void ReachConsole();

}  // namespace host::windows
