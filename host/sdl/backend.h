#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "host/backend.h"
#include "host/sdl/ptr.h"
#include "host/sdl/video.h"

namespace host::sdl {

// A window of the program's own shown as a fixed dialog: the size of the
// picture it holds, and the whole scale the user asked for, 0 for none.
struct DialogSize {
  int pictureWidth;
  int pictureHeight;
  int asked;
};

// A backend built on SDL's video: it makes the SDL window the options ask
// for and hands it to the window system's own part, which a subclass in the
// window system's folder gives; by default a window does nothing more than
// SDL does.
class Backend : public host::Backend {
 public:
  explicit Backend(std::unique_ptr<Video> video) : video_(std::move(video)) {}

  std::unique_ptr<host::Window> OpenWindow(const WindowSettings& settings, const ShowOptions& options,
                                           WindowDelegate& delegate) override;

 protected:
  // The desktop's scale as a whole enlargement, at least 1, where the window
  // system leaves scaling to the program.
  virtual int DesktopScale() { return 1; }

  // SDL's flags for a window of the program's own beside the ones it always
  // asks for: by default, SDL's high-DPI support.
  virtual uint32_t WindowFlags();

  // Takes a window of the program's own, made hidden and as large as the
  // picture times the scale asked for, else the desktop's: with a dialog
  // size, a fixed dialog (moved and closed, not resized, minimized or
  // maximized) whose pixels hold the picture at a whole scale; without, a
  // screensaver's window over the whole screen.
  virtual std::unique_ptr<host::Window> Attach(SdlPtr<SDL_Window> window, std::optional<DialogSize> dialog,
                                               WindowDelegate& delegate);

  // An existing window of another program to draw into, watched for its
  // size and its exposure: the window with the id given, or without one, the
  // screensaver's window or else the screen's root window. Raises a host
  // error where the window system has no such windows.
  virtual std::unique_ptr<host::Window> Adopt(std::optional<uint64_t> id, WindowDelegate& delegate);

 private:
  std::unique_ptr<Video> video_;
};

}  // namespace host::sdl
