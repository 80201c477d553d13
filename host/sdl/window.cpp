/*
 * Owns an SDL window, drains SDL's queued events and turns each one into a call on the delegate,
 * passing the window's surface for size changes and exposes. Subclasses hook in through surface(),
 * Notice and EndIfDisplayLost, which Dispatch calls at the matching events.
 */
#include "host/sdl/window.h"

#include <SDL.h>

#include <utility>

namespace host::sdl {

Window::Window(SdlPtr<SDL_Window> window, WindowDelegate& delegate)
    : window_(std::move(window)), surface_(window_.get()), delegate_(delegate) {}

void Window::Show() {
  // A foreign window, one SDL wraps from another program, is left as it is.
  if ((SDL_GetWindowFlags(sdl()) & SDL_WINDOW_FOREIGN) == 0) SDL_ShowWindow(sdl());
}

// With no event given, SDL leaves the event queued for DispatchEvents to take.
void Window::Wait(int milliseconds) { SDL_WaitEventTimeout(nullptr, milliseconds); }

// Takes the events that came without asking the window system again.
void Window::DispatchEvents() {
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) Dispatch(event);
}

void Window::Dispatch(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      // Checked first, so that a lost display can end the run as a failure before the delegate
      // takes it for a normal close.
      EndIfDisplayLost();
      delegate_.OnCloseRequested();
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          delegate_.OnBackBufferChanged(surface());
          break;
        case SDL_WINDOWEVENT_EXPOSED:
          delegate_.OnExposed(surface());
          break;
        case SDL_WINDOWEVENT_HIDDEN:
        case SDL_WINDOWEVENT_MINIMIZED:
          delegate_.OnHidden();
          break;
        default:
          break;
      }
      break;
    case SDL_SYSWMEVENT:
      Notice(*event.syswm.msg);
      break;
    case SDL_KEYDOWN:
      delegate_.OnInput({Input::Kind::kKey});
      break;
    case SDL_MOUSEBUTTONDOWN:
      delegate_.OnInput({Input::Kind::kButton});
      break;
    case SDL_MOUSEMOTION:
      delegate_.OnInput({Input::Kind::kMotion, event.motion.x, event.motion.y});
      break;
    default:
      break;
  }
}

}  // namespace host::sdl
