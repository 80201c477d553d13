#pragma once

#include <X11/Xlib.h>

#include <optional>

// What a window manager is asked for a window of the program's own, before
// it is shown: the frame of a fixed dialog, and the frame's size.
namespace host::x11 {

// The frame a window manager puts around a window, in pixels on each side.
struct FrameExtents {
  int left, right, top, bottom;
};

// Asks for the frame of a fixed dialog: moved and closed, but not resized,
// minimized or maximized. The window keeps the type SDL gives it, a normal
// one: some window managers put a dialog without an owner window in the
// taskbar whatever it asks.
void RequestDialogFrame(Display* display, ::Window window);

// The frame the window manager will put around a window not yet shown, as
// window managers let a program ask (_NET_REQUEST_FRAME_EXTENTS); none where
// no window manager answers (some answer without listing the request among
// those they support). What the server sends meanwhile stays queued for SDL.
std::optional<FrameExtents> AskFrameExtents(Display* display, ::Window window);

// Moves a window not yet shown, of the size given, so that it is centred on
// the screen's area given with the frame around it: the window manager puts
// the frame's corner where the window asks to be.
void CentreWithFrame(Display* display, ::Window window, const XRectangle& screen, int width, int height,
                     const FrameExtents& frame);

}  // namespace host::x11
