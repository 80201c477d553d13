#pragma once

// What a backend is: the one place that says what the core asks of a window
// system. Each backend lives in a folder of its own under host/, with its
// build target, its link libraries and its tests: headless/ (no window
// system: the core's tests and the first thing a porter copies), x11/,
// wayland/, windows/ and web/. Those built on SDL share host/sdl/; the core
// knows none of them.
//
// A Backend is one a process and knows what holds before any window. It
// makes the Window, which holds the surfaces a frame is presented on (one for
// a window, one an output for a screensaver over several) and tells the core
// what happens to them through the WindowDelegate the core gives it.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "host/presenter.h"
#include "host/settings.h"
#include "runtime/pixel_format.h"
#include "runtime/raster.h"

namespace host {

class SoftwareSurface;

// The pixels a surface's next frame is drawn into before it is presented.
struct BackBuffer {
  runtime::raster::Image pixels;
  runtime::PixelFormat format;
  // Whether the pixels keep what is drawn into them until the surface next
  // hands out a back buffer, whatever happens to the window, as memory of
  // the program's own does; a window system that may make them again unasked
  // does not.
  bool kept = false;
};

// One place a frame is presented: a window's pixels, or an output's.
class WindowSurface {
 public:
  virtual ~WindowSurface() = default;

  // Whether a frame presented now can be seen: not while the window is
  // minimized or unmapped, nor where the window system says the surface is
  // covered or wants no frame.
  virtual bool Visible() = 0;

  // The pixels to draw into. They last until the surface tells the delegate
  // that its back buffer changed, as when its size or scale did.
  virtual BackBuffer Back() = 0;

  // Called before each frame is drawn into the back buffer, or copied into
  // it: a window system that reads the buffer after it was presented, without
  // being waited for, is waited for here if it must be.
  virtual void BeginFrame() {}

  // Presents the back buffer, of which only the damage given changed since
  // the last present; the rest is on the screen already.
  virtual void Present(const std::vector<runtime::raster::Rect>& damage) = 0;

  // A way of presenting of the window system's own, made for the surface as
  // it is now; none where drawing into the back buffer serves.
  virtual std::unique_ptr<Presenter> OwnPresenter(SoftwareSurface& /*picture*/) { return nullptr; }
};

// What the user did with the keyboard or the pointer, for a screensaver,
// which ends when touched.
struct Input {
  enum class Kind { kKey, kButton, kMotion };
  Kind kind;
  int x = 0;  // the pointer's place, for a motion
  int y = 0;
};

// What a window tells the core; called only from the window's
// DispatchEvents, on the core's one thread.
class WindowDelegate {
 public:
  virtual ~WindowDelegate() = default;
  // The surface's picture was lost, as when it was uncovered: the last frame
  // is to be presented whole again.
  virtual void OnExposed(WindowSurface& surface) = 0;
  // The surface's back buffer is about to be made again: the last frame is
  // kept, and the next is drawn into the new one.
  virtual void OnBackBufferChanged(WindowSurface& surface) = 0;
  // The window cannot be seen now: the ticks until it is again are missed.
  virtual void OnHidden() = 0;
  // A surface came or goes, as an output plugged in or out.
  virtual void OnSurfaceAdded(WindowSurface& surface) = 0;
  virtual void OnSurfaceRemoved(WindowSurface& surface) = 0;
  virtual void OnInput(const Input& input) = 0;
  // The user asked the window to close, or the program was asked to stop.
  virtual void OnCloseRequested() = 0;
};

// A window, as its window system shows it.
class Window {
 public:
  virtual ~Window() = default;

  virtual std::vector<WindowSurface*> Surfaces() = 0;

  // Shows a window of the program's own, hidden until loaded.
  virtual void Show() {}

  // Whether the window starts on a still picture rather than moving, as for
  // a reader who asked for less motion.
  virtual bool StartsStill() { return false; }

  // Tells the delegate what the window system has said, without waiting.
  virtual void DispatchEvents() = 0;

  // Waits until the window system may have something to say, or the time
  // given is up (-1: for as long as it takes). A browser, which must not be
  // kept waiting, is asked instead to call the next step then.
  virtual void Wait(int milliseconds) = 0;

  // Whether another program's window, drawn into, has gone: that ends a run
  // normally, whatever failed on the way.
  virtual bool DrawnIntoWindowGone() { return false; }

  // Whether the window is a screensaver's that ends when the user touches a
  // key, a button or the pointer, beside a Windows screensaver's.
  virtual bool EndsOnInput() { return false; }
};

class Backend {
 public:
  virtual ~Backend() = default;

  // The window the settings and options ask for: the program's own, hidden
  // until shown, or another program's, or the screen's. Raises a host error
  // where the window system cannot make it.
  virtual std::unique_ptr<Window> OpenWindow(const WindowSettings& settings, const ShowOptions& options,
                                             WindowDelegate& delegate) = 0;

  // Runs the event loop's steps until one ends the run with an exit status,
  // and returns that status: by default in a loop of its own; a browser calls
  // each step when it is due, and this returns at once.
  virtual int Drive(const std::function<std::optional<int>()>& step);
};

}  // namespace host
