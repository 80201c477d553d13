#pragma once

#include <memory>
#include <string_view>

#include "host/backend.h"
#include "host/sdl/video.h"

namespace host::web {

// The backend for a page, on SDL's video started with its Emscripten driver:
// the page's canvas as the window, at the device's pixel ratio rounded to a
// whole scale, and the browser calling each step of the loop when it is due.
std::unique_ptr<host::Backend> Connect(std::unique_ptr<sdl::Video> video);

// Tells of the error that ends the program in the page, where the picture
// was, and in the console.
void ReportInThePage(std::string_view line);

}  // namespace host::web
