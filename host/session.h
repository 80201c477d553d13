#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "host/backend.h"
#include "host/canvas.h"
#include "host/form.h"
#include "host/settings.h"
#include "runtime/clock.h"
#include "runtime/ticker.h"

namespace host {

// The time the loop keeps its schedule by. The real one is the steady clock;
// the loop's tests give one of their own, which the headless backend's waits
// move on.
class LoopClock {
 public:
  virtual ~LoopClock() = default;
  virtual std::chrono::steady_clock::time_point Now() = 0;
};

class SteadyClock final : public LoopClock {
 public:
  std::chrono::steady_clock::time_point Now() override { return runtime::SteadyNow(); }
};

// What a run draws with and keeps time by.
struct Sources {
  LoopClock& time;
  runtime::Clock& clock;
  runtime::RandomSource& random;
};

// The running program: its window, made by the backend, loaded and shown,
// and the event loop's step. Ticks fall on the timer's grid, a late one
// skipping those it missed; nothing runs while no surface can be seen; a
// surface exposed is presented again at once, before any tick.
class Session final : private WindowDelegate {
 public:
  Session(Backend& backend, const WindowSettings& settings, const ShowOptions& options, const FormFactory& makeForm,
          const Sources& sources);
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // One step of the event loop: tells the canvas what the window said, runs
  // the tick if it is due, then waits until an event comes or the next tick
  // is due (while nothing can be seen, for an event alone). Returns the exit
  // status once the run is over, nothing while it goes on. A failure because
  // the window drawn into, another program's, went is the end of a normal
  // run.
  std::optional<int> Step();

 private:
  void OnExposed(WindowSurface& surface) override;
  void OnBackBufferChanged(WindowSurface& surface) override { canvas_.BackBufferChanged(surface); }
  void OnHidden() override { canvas_.Hidden(); }
  void OnSurfaceAdded(WindowSurface& surface) override { canvas_.Add(surface); }
  void OnSurfaceRemoved(WindowSurface& surface) override;
  void OnInput(const Input& input) override;
  void OnCloseRequested() override { ended_ = 0; }

  LoopClock& time_;
  bool endsOnInput_;
  std::optional<Input> firstPointer_;  // where the pointer was first seen
  Canvas canvas_;
  std::unique_ptr<Window> window_;
  std::unique_ptr<Form> form_;
  runtime::Ticker timer_;
  std::vector<WindowSurface*> exposed_;  // since the last step
  std::optional<int> ended_;
};

}  // namespace host
