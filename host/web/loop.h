#pragma once

// The browser's side of the event loop: it calls a step when one is due,
// never keeping the page waiting in between.

#include <functional>
#include <optional>

namespace host::web {

// Asks the browser to call the next step after the milliseconds given, or,
// for -1, only once something wakes the loop.
void CallNextStepIn(int milliseconds);

// Calls the next step at once, when the browser is next free: something the
// step must see has happened.
void WakeTheLoop();

// Has the browser call the loop's steps until one ends the run; returns at
// once, keeping the program alive.
int DriveInTheBrowser(const std::function<std::optional<int>()>& step);

// Ends the loop for good, and with it the run: no step is called again.
void EndTheLoop();

}  // namespace host::web
