#pragma once

// The program the whole-program tests run, and what they do to its windows
// as a window manager would. A test that includes this defines
// FRACTAL_TREE_PROGRAM, the path of this build's program.

// GoogleTest comes before Xlib, whose macros clash with its names.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xlib.h>
#include <X11/Xutil.h>
// clang-format on

#include <chrono>
#include <cstdlib>
#include <ios>
#include <string>
#include <vector>

#include "runtime/scale.h"
#include "testing/pixels.h"

namespace under_test {

using namespace std::chrono_literals;

// The program under test: this build's, or the one FRACTAL_TREE_UNDER_TEST
// names, where a Windows build (.exe) runs under Wine, and another
// architecture's under the emulator FRACTAL_TREE_EMULATOR names.
inline std::vector<std::string> Program(const std::vector<std::string>& arguments = {}) {
  const char* chosen = std::getenv("FRACTAL_TREE_UNDER_TEST");
  const char* emulator = std::getenv("FRACTAL_TREE_EMULATOR");
  const std::string path = chosen ? chosen : FRACTAL_TREE_PROGRAM;
  std::vector<std::string> argv;
  if (path.ends_with(".exe")) argv.emplace_back("wine");
  if (emulator) argv.emplace_back(emulator);
  argv.push_back(path);
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return argv;
}

inline bool UnderWine() { return Program().front() == "wine"; }

// This build's own program, not one for Windows or another architecture.
inline bool Native() { return Program().size() == 1; }

// How long the program may take to end when asked: Wine adds its own
// shutdown to the program's.
inline std::chrono::seconds EndsWithin() { return UnderWine() ? 2s : 1s; }

// Wine waits for a window manager to acknowledge each window's state, for
// two seconds when there is none, as under a bare Xvfb; the test stands in
// for a window manager and sets the state itself.
inline void AcknowledgeForWine(Display* display, Window window) {
  if (!UnderWine()) return;
  const long normal[2] = {NormalState, None};
  const Atom state = XInternAtom(display, "WM_STATE", False);
  XChangeProperty(display, window, state, state, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(normal),
                  2);
  XSync(display, False);
}

// Asks the window to close, as a window manager's close box does.
inline void AskToClose(Display* display, Window window) {
  XEvent close{};
  close.xclient.type = ClientMessage;
  close.xclient.window = window;
  close.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  close.xclient.format = 32;
  close.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  close.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &close);
  XFlush(display);
}

// The number of the window's pixels that are not those of the first frame
// (one vertical line), placed and enlarged as given with black around it;
// reports the first.
inline int PixelsUnlikeTheFirstFrame(Display* display, Window window, const runtime::Placement& placement) {
  XWindowAttributes attributes;
  XGetWindowAttributes(display, window, &attributes);
  const auto reference = pixels::FirstFrameShown(attributes.width, attributes.height, placement);
  XImage* image = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
  if (!image) {
    ADD_FAILURE() << "no picture of the window";
    return -1;
  }
  // A colour as the window's visual holds it.
  const Visual& visual = *attributes.visual;
  const auto encode = [&](runtime::Rgb rgb) {
    const auto channel = [](uint8_t value, unsigned long mask) {
      return static_cast<unsigned long>(value) >> (8 - __builtin_popcountl(mask)) << __builtin_ctzl(mask);
    };
    return channel(rgb.red, visual.red_mask) | channel(rgb.green, visual.green_mask) |
           channel(rgb.blue, visual.blue_mask);
  };
  const unsigned long colourBits = visual.red_mask | visual.green_mask | visual.blue_mask;
  int wrong = 0;
  for (int y = 0; y < attributes.height; ++y) {
    for (int x = 0; x < attributes.width; ++x) {
      const unsigned long expected = encode(reference->Pixel(x, y));
      const unsigned long shown = XGetPixel(image, x, y) & colourBits;
      if (shown != expected && wrong++ == 0) {
        ADD_FAILURE() << "at " << x << ", " << y << ": " << std::hex << shown << " instead of " << expected;
      }
    }
  }
  XDestroyImage(image);
  return wrong;
}

}  // namespace under_test
