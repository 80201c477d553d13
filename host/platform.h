#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "host/backend.h"

namespace host {

// What the program asks of the platform it runs on beside its window: the
// backend to show on, and how to tell the user what a window cannot. Each
// platform has one, made where the program starts.
class Platform {
 public:
  virtual ~Platform() = default;

  // The window system to show the window on as the options ask, connected.
  // Raises a host error where there is none.
  virtual std::unique_ptr<Backend> Connect(std::string_view caption, const ShowOptions& options) = 0;

  // Tells the user of the error that ends the program, in one line, as the
  // window with the caption given would: by default on standard error.
  virtual void ReportFatalError(std::string_view caption, std::string_view line);

  // Tells the user that the program has no settings, above the window of
  // another program given, if any, as a screensaver asked for its settings:
  // by default on standard output.
  virtual void TellThereAreNoSettings(std::string_view caption, std::optional<uint64_t> owner);
};

}  // namespace host
