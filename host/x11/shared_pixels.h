#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <chrono>
#include <memory>
#include <vector>

#include "host/backend.h"
#include "runtime/tiles.h"

namespace host::x11 {

// A window's pixels in memory shared with the X server, in the window's own
// format: what is drawn there is presented with a request that carries no
// pixels, and nothing waits for the server to have shown it. The server
// reads the pixels as it takes the request, long before the next tick draws
// over them; where that comes sooner than half a tick after a present, as a
// tick just after an expose, the program first waits for the server.
class SharedPixels {
 public:
  // None where the server cannot share memory with the program, as over a
  // network, or the pixels cannot be made, or are not 32 bits of 8-bit
  // channels.
  static std::unique_ptr<SharedPixels> Make(Display* display, ::Window window, const XWindowAttributes& attributes);

  SharedPixels(Display* display, ::Window window, XImage* image, std::unique_ptr<XShmSegmentInfo> segment,
               const runtime::PixelFormat& format);
  ~SharedPixels();
  SharedPixels(const SharedPixels&) = delete;
  SharedPixels& operator=(const SharedPixels&) = delete;

  // The pixels, kept until they are given up.
  BackBuffer back() const;
  int width() const;
  int height() const;

  // Waits for the server to have read the last frame presented, if it may
  // not have.
  void BeginFrame();
  void Present(const std::vector<runtime::raster::Rect>& damage);

 private:
  Display* display_;
  ::Window window_;
  GC gc_;
  XImage* image_;
  std::unique_ptr<XShmSegmentInfo> segment_;
  runtime::PixelFormat format_;
  std::chrono::steady_clock::time_point presented_;  // when the last present was asked for
};

}  // namespace host::x11
