#pragma once

#include <wayland-client.h>

#include <string>

#include "host/backend.h"

namespace host::wayland {

// The compositor's connection as the loop waits on it, beside the signals
// that ask the program to stop, which are read from a descriptor rather
// than handled, so that a wait ends when one comes. A lost connection ends
// the program with the one line that says so.
class Events {
 public:
  explicit Events(wl_display* display, std::string caption);
  ~Events();
  Events(const Events&) = delete;
  Events& operator=(const Events&) = delete;

  // Tells what the compositor said, and a signal to stop as a request to
  // close.
  void Dispatch(WindowDelegate& delegate);
  // Waits until the compositor has said something, a signal came, or the
  // time given is up (-1: for as long as it takes).
  void Wait(int milliseconds);
  void Flush();
  [[noreturn]] void Lost();

 private:
  wl_display* display_;
  std::string caption_;
  int stopSignals_;
  bool stopped_ = false;  // whether the last wait found a stop signal to read
};

}  // namespace host::wayland
