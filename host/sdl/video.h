#pragma once

#include <string>
#include <string_view>

namespace host::sdl {

// SDL's video subsystem, started with the first of the drivers given that
// runs here, for as long as the program runs. SDL would hold off the screen
// saver, the screen lock and the display's power saving while it runs, as a
// game wants: a picture on the desktop leaves them to the desktop, and so
// does a screensaver, which the desktop ends itself.
class Video {
 public:
  // Raises a host error where no driver given runs.
  explicit Video(const std::string& drivers);
  ~Video();
  Video(const Video&) = delete;
  Video& operator=(const Video&) = delete;

  // The driver that runs.
  std::string_view driver() const;
};

}  // namespace host::sdl
