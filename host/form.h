#pragma once

#include <functional>
#include <memory>

#include "runtime/clock.h"
#include "runtime/random.h"
#include "runtime/surface.h"

namespace host {

// What the host hands to a window: its drawing surface, the clock and the generator.
struct Services {
  runtime::Surface& surface;
  runtime::Clock& clock;
  runtime::RandomSource& random;
};

// The event handlers of a window, called by the host on its one thread.
//
// The window's handlers and the program's own classes and fields keep the
// names the program has always had, in the form designer's manner: a
// handler is its object's name, an underscore and the event (Form_Load,
// Timer1_Timer), a class begins with cls (clsAnimateValues), and fields are
// lower-case words run together (froma, renewseconds); the window is Form1
// and the tree's method DoIt. They are the program's vocabulary, so they are
// kept as they are; everything around them follows this code's own style.
class Form {
 public:
  virtual ~Form() = default;
  // Runs once, before the window is first shown.
  virtual void Form_Load() = 0;
  // Runs at every tick of the window's timer.
  virtual void Timer1_Timer() = 0;
};

using FormFactory = std::function<std::unique_ptr<Form>(const Services&)>;

}  // namespace host
