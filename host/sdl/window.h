#pragma once

#include <vector>

#include "host/backend.h"
#include "host/sdl/ptr.h"
#include "host/sdl/window_surface.h"

struct SDL_SysWMmsg;
union SDL_Event;

namespace host::sdl {

// A window SDL shows, with SDL's window surface as its one surface by
// default; it owns the SDL window, and tells the delegate what SDL says of it.
// A window system whose windows need more has a subclass in its folder.
class Window : public host::Window {
 public:
  Window(SdlPtr<SDL_Window> window, WindowDelegate& delegate);

  SDL_Window* sdl() const { return window_.get(); }

  std::vector<host::WindowSurface*> Surfaces() override { return {&surface()}; }
  // Shows a window of the program's own; another program's is shown already.
  void Show() override;
  void DispatchEvents() override;
  // Lets SDL wait.
  void Wait(int milliseconds) override;

 protected:
  virtual host::WindowSurface& surface() { return surface_; }
  // Looks at an event of the window system that SDL passes on as it is.
  virtual void Notice(const SDL_SysWMmsg& /*message*/) {}
  // SDL asks the program to quit: where that is because the connection to
  // the display is lost, ends the program as a failure.
  virtual void EndIfDisplayLost() {}

  WindowDelegate& delegate() { return delegate_; }

 private:
  void Dispatch(const SDL_Event& event);

  SdlPtr<SDL_Window> window_;
  WindowSurface surface_;
  WindowDelegate& delegate_;
};

}  // namespace host::sdl
