#pragma once

#include <memory>
#include <string_view>

#include "host/backend.h"

namespace host::web {

// The backend for a page, on the browser's own interfaces: the page's
// canvas as the window, at the device's pixel ratio rounded to a whole
// scale, and the browser calling each step of the loop when it is due.
std::unique_ptr<host::Backend> Connect();

// Tells of the error that ends the program in the page, where the picture
// was, and in the console.
void ReportInThePage(std::string_view line);

}  // namespace host::web
