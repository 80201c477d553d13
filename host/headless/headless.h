#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "host/backend.h"
#include "host/session.h"
#include "host/software_surface.h"
#include "runtime/clock.h"

// The backend without a window system: surfaces in memory, events from a
// script, and time that only waits move on. The loop's tests run on it in
// milliseconds, without sleeping; a porter copies it first.
namespace host::headless {

// The loop's time and the form's clock at once, moved on only by the
// window's waits and the form's own work.
class FakeTime final : public LoopClock, public runtime::Clock {
 public:
  std::chrono::steady_clock::time_point Now() override { return std::chrono::steady_clock::time_point(elapsed); }
  double Timer() override { return std::chrono::duration<double>(elapsed).count(); }

  std::chrono::steady_clock::duration elapsed{};
  // How much later than asked a wait that runs its time out ends, as on a
  // busy machine.
  std::chrono::steady_clock::duration wakesLate{};
};

// A surface in memory, of the size given, shown as a viewer would see it: a
// present copies its damage from the back buffer to what is shown.
class Surface final : public WindowSurface {
 public:
  // Kept, the back buffer keeps what is drawn until it is next asked for, as
  // the program's own memory does; else it may be made again unasked, as a
  // window system's may.
  Surface(int width, int height, runtime::PixelFormat format = runtime::kXrgb, bool kept = true);

  bool Visible() override { return visible; }
  BackBuffer Back() override;
  void Present(const std::vector<runtime::raster::Rect>& damage) override;

  // Makes the back buffer again at the size and in the format given, holding
  // anything, as a window system does when the window is resized: when it is
  // next asked for where it is kept, at once where not. What is shown is
  // anything too.
  void Resize(int width, int height, std::optional<runtime::PixelFormat> format = std::nullopt);
  // What is shown is lost, as a covered window's is.
  void Lose();

  const SoftwareSurface& shown() const { return *shown_; }
  int width() const { return shown_->width(); }
  int height() const { return shown_->height(); }

  bool visible = true;
  // The damage of each present, in order.
  std::vector<std::vector<runtime::raster::Rect>> presents;
  // When each present came, in the fake time.
  std::vector<std::chrono::steady_clock::duration> presentedAt;

 private:
  void Make(int width, int height);

  runtime::PixelFormat format_;
  bool kept_;
  std::unique_ptr<SoftwareSurface> back_;
  std::unique_ptr<SoftwareSurface> shown_;
  std::optional<std::pair<int, int>> remade_;  // the size to make the back buffer at when next asked for
  FakeTime* time_ = nullptr;

  friend class Window;
};

class Window;

// What happens to the window at a moment of the script.
using Action = std::function<void(Window& window, WindowDelegate& delegate)>;

// The window: its surfaces, and the script of what happens to it. A wait
// moves the time on to the next moment of the script, or the time waited,
// whichever comes first; what happens then is told at the next dispatch. A
// wait for ever past the script's end closes the window.
class Window final : public host::Window {
 public:
  Window(std::vector<std::unique_ptr<Surface>> surfaces, FakeTime& time, bool startsStill,
         std::vector<std::pair<std::chrono::steady_clock::duration, Action>> script, WindowDelegate& delegate);

  std::vector<WindowSurface*> Surfaces() override;
  bool StartsStill() override { return startsStill_; }
  void DispatchEvents() override;
  void Wait(int milliseconds) override;

  Surface& surface(size_t index) { return *surfaces_.at(index); }
  size_t surfaceCount() const { return surfaces_.size(); }
  void Add(std::unique_ptr<Surface> surface);
  void Remove(size_t index);
  // Every wait, in milliseconds, as the loop asked for it.
  std::vector<int> waits;

 private:
  std::vector<std::unique_ptr<Surface>> surfaces_;
  std::vector<std::unique_ptr<Surface>> removed_;  // kept until the window goes, as a window system's would be
  FakeTime& time_;
  bool startsStill_;
  std::vector<std::pair<std::chrono::steady_clock::duration, Action>> script_;  // by time, what is still to come
  std::vector<Action> due_;
  WindowDelegate& delegate_;
};

// The backend: one window, with the surfaces and the script given.
class Backend final : public host::Backend {
 public:
  struct Size {
    int width, height;
  };

  Backend(FakeTime& time, std::vector<Size> surfaces) : time_(time), sizes_(std::move(surfaces)) {}

  // Adds what happens at the moment given to the script.
  void At(std::chrono::steady_clock::duration moment, Action action) {
    script_.emplace_back(moment, std::move(action));
  }
  // Whether the window starts still, its surfaces unseen, as a paused page's.
  bool startsStill = false;

  std::unique_ptr<host::Window> OpenWindow(const WindowSettings& settings, const ShowOptions& options,
                                           WindowDelegate& delegate) override;

  // The window made, once it is.
  Window* window() const { return window_; }

 private:
  FakeTime& time_;
  std::vector<Size> sizes_;
  std::vector<std::pair<std::chrono::steady_clock::duration, Action>> script_;
  Window* window_ = nullptr;
};

// What a script does, for its moments.
namespace actions {
// Every surface cannot be seen, as a minimized window's.
Action Hide();
// Every surface can be seen again, its picture lost.
Action Show();
// The surface's picture is lost.
Action Expose(size_t surface);
Action Resize(size_t surface, int width, int height);
Action Close();
// The user touched a key, a button or the pointer.
Action Touch(Input input);
}  // namespace actions

}  // namespace host::headless
