#include "host/x11/frame.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <algorithm>
#include <chrono>

namespace host::x11 {
namespace {

// The Motif window-manager hints, as window managers read them.
constexpr long kHintFunctions = 1L << 0;
constexpr long kHintDecorations = 1L << 1;
constexpr long kFunctionMove = 1L << 2;
constexpr long kFunctionClose = 1L << 5;
constexpr long kDecorBorder = 1L << 1;
constexpr long kDecorTitle = 1L << 3;
constexpr long kDecorMenu = 1L << 4;

// How long a window manager may take to tell the frame it will put around a
// window: one that lists the request among those it supports answers, if
// busy a little later, as at the start of a session; one that does not
// list it answers at once, or never.
constexpr auto kFrameAnswer = std::chrono::milliseconds(1000);
constexpr auto kUnlistedFrameAnswer = std::chrono::milliseconds(100);

// Whether a window manager runs: it redirects what the root's children ask.
bool WindowManagerRuns(Display* display) {
  XWindowAttributes root;
  return XGetWindowAttributes(display, DefaultRootWindow(display), &root) &&
         (root.all_event_masks & SubstructureRedirectMask) != 0;
}

// Whether the window manager lists the atom given among those it supports.
bool Supported(Display* display, Atom wanted) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  bool found = false;
  if (XGetWindowProperty(display, DefaultRootWindow(display), XInternAtom(display, "_NET_SUPPORTED", False), 0, 4096,
                         False, XA_ATOM, &type, &format, &count, &after, &data) == Success &&
      data && format == 32) {
    const auto* atoms = reinterpret_cast<const Atom*>(data);
    found = std::find(atoms, atoms + count, wanted) != atoms + count;
  }
  if (data) XFree(data);
  return found;
}

std::optional<FrameExtents> ReadFrameExtents(Display* display, ::Window window, Atom extents) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::optional<FrameExtents> frame;
  if (XGetWindowProperty(display, window, extents, 0, 4, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
          Success &&
      data && format == 32 && count == 4) {
    const auto* sides = reinterpret_cast<const long*>(data);
    frame = FrameExtents{static_cast<int>(sides[0]), static_cast<int>(sides[1]), static_cast<int>(sides[2]),
                         static_cast<int>(sides[3])};
  }
  if (data) XFree(data);
  return frame;
}

}  // namespace

std::optional<FrameExtents> AskFrameExtents(Display* display, ::Window window) {
  if (!WindowManagerRuns(display)) return std::nullopt;
  const Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
  XEvent request{};
  request.xclient.type = ClientMessage;
  request.xclient.window = window;
  request.xclient.message_type = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
  request.xclient.format = 32;
  XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
  const auto deadline = std::chrono::steady_clock::now() +
                        (Supported(display, request.xclient.message_type) ? kFrameAnswer : kUnlistedFrameAnswer);
  while (true) {
    if (std::optional<FrameExtents> frame = ReadFrameExtents(display, window, extents)) return frame;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return std::nullopt;
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    poll(&connection, 1, static_cast<int>(left.count()));
    XEventsQueued(display, QueuedAfterReading);
  }
}

void RequestDialogFrame(Display* display, ::Window window) {
  const long motif[5] = {kHintFunctions | kHintDecorations, kFunctionMove | kFunctionClose,
                         kDecorBorder | kDecorTitle | kDecorMenu, 0, 0};
  const Atom motifHints = XInternAtom(display, "_MOTIF_WM_HINTS", False);
  XChangeProperty(display, window, motifHints, motifHints, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(motif), 5);
  XFlush(display);
}

void CentreWithFrame(Display* display, ::Window window, const XRectangle& screen, int width, int height,
                     const FrameExtents& frame) {
  const int x = screen.x + (screen.width - (width + frame.left + frame.right)) / 2;
  const int y = screen.y + (screen.height - (height + frame.top + frame.bottom)) / 2;
  XMoveWindow(display, window, x, y);
  XSizeHints hints{};
  long supplied = 0;
  if (XGetWMNormalHints(display, window, &hints, &supplied)) {
    hints.x = x;
    hints.y = y;
    XSetWMNormalHints(display, window, &hints);
  }
  XFlush(display);
}

}  // namespace host::x11
