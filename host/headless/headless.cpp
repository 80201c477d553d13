/*
 * Stands in for a window system in memory for the loop's tests. Each surface holds two software
 * surfaces, the back buffer drawn into and what is shown, and a present copies its damage from one
 * to the other and records it with the fake time. The window sorts its script by moment. Each wait
 * moves the fake time to the next moment or on by the time waited, and queues the actions then
 * due; the next dispatch runs them against the window and its delegate. The backend makes one such
 * window and shares its fake time with every surface.
 */
#include "host/headless/headless.h"

#include <algorithm>
#include <utility>

namespace host::headless {
namespace {

// What a new back buffer and a lost picture hold: neither black nor a
// colour of the tree.
constexpr runtime::Rgb kAnything{0x5A, 0x5A, 0x5A};

// The fill is cleared to kAnything, and TakeChanges then drops its damage, so a new surface starts
// with nothing counted as changed.
std::unique_ptr<SoftwareSurface> Filled(int width, int height, runtime::PixelFormat format) {
  auto surface = std::make_unique<SoftwareSurface>(width, height, runtime::ColourOf(kAnything), format);
  surface->Cls();
  surface->TakeChanges();
  return surface;
}

}  // namespace

Surface::Surface(int width, int height, runtime::PixelFormat format, bool kept) : format_(format), kept_(kept) {
  Make(width, height);
}

void Surface::Make(int width, int height) {
  back_ = Filled(width, height, format_);
  shown_ = Filled(width, height, format_);
}

BackBuffer Surface::Back() {
  // A pending resize is applied only here, so a kept back buffer holds what was drawn until it is
  // next asked for.
  if (remade_) {
    Make(remade_->first, remade_->second);
    remade_.reset();
  }
  return {back_->pixels(), format_, kept_};
}

void Surface::Present(const std::vector<runtime::raster::Rect>& damage) {
  for (const auto& part : damage) shown_->CopyFrom(*back_, part);
  presents.push_back(damage);
  // A surface not yet given to a window has no time, and its presents are recorded at zero.
  presentedAt.push_back(time_ ? time_->elapsed : std::chrono::steady_clock::duration{});
}

void Surface::Resize(int width, int height, std::optional<runtime::PixelFormat> format) {
  if (format) format_ = *format;
  remade_ = {width, height};
  // Where the buffer is not kept, Back applies the new size at once; the buffer it returns is
  // dropped.
  if (!kept_) Back();
  shown_ = Filled(width, height, format_);
}

void Surface::Lose() { shown_ = Filled(width(), height(), format_); }

Window::Window(std::vector<std::unique_ptr<Surface>> surfaces, FakeTime& time, bool startsStill,
               std::vector<std::pair<std::chrono::steady_clock::duration, Action>> script, WindowDelegate& delegate)
    : surfaces_(std::move(surfaces)),
      time_(time),
      startsStill_(startsStill),
      script_(std::move(script)),
      delegate_(delegate) {
  // The sort is stable, so actions at the same moment run in the order they were added.
  std::stable_sort(script_.begin(), script_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& surface : surfaces_) surface->time_ = &time_;
}

std::vector<WindowSurface*> Window::Surfaces() {
  std::vector<WindowSurface*> all;
  for (const auto& surface : surfaces_) all.push_back(surface.get());
  return all;
}

void Window::DispatchEvents() {
  // The queue is moved out first, so only actions due before this dispatch run now; clear makes
  // the moved-from vector surely empty.
  std::vector<Action> due = std::move(due_);
  due_.clear();
  for (const Action& action : due) action(*this, delegate_);
}

void Window::Wait(int milliseconds) {
  waits.push_back(milliseconds);
  const auto until = time_.elapsed + std::chrono::milliseconds(milliseconds);
  // A negative wait is for ever. Example: at 100 ms a wait of 16 ms with the next moment at 110 ms
  // moves the time to 110 ms and queues every action due by then. A moment already past keeps the
  // time at 100 ms through max.
  if (!script_.empty() && (milliseconds < 0 || script_.front().first <= until)) {
    time_.elapsed = std::max(time_.elapsed, script_.front().first);
    while (!script_.empty() && script_.front().first <= time_.elapsed) {
      due_.push_back(std::move(script_.front().second));
      script_.erase(script_.begin());
    }
  } else if (milliseconds < 0) {
    due_.push_back(actions::Close());
  } else {
    time_.elapsed = until + time_.wakesLate;
  }
}

void Window::Add(std::unique_ptr<Surface> surface) {
  surface->time_ = &time_;
  surfaces_.push_back(std::move(surface));
  delegate_.OnSurfaceAdded(*surfaces_.back());
}

void Window::Remove(size_t index) {
  delegate_.OnSurfaceRemoved(*surfaces_.at(index));
  // The surface goes into removed_ rather than being destroyed, so references taken to it stay
  // valid until the window goes.
  removed_.push_back(std::move(surfaces_[index]));
  surfaces_.erase(surfaces_.begin() + static_cast<ptrdiff_t>(index));
}

std::unique_ptr<host::Window> Backend::OpenWindow(const WindowSettings& /*settings*/, const ShowOptions& /*options*/,
                                                  WindowDelegate& delegate) {
  std::vector<std::unique_ptr<Surface>> surfaces;
  for (const Size& size : sizes_) {
    surfaces.push_back(std::make_unique<Surface>(size.width, size.height));
    // A still start is a paused one, as a page's: nothing can be seen move.
    surfaces.back()->visible = !startsStill;
  }
  // The window takes a copy of the script; window_ only points at the window, which the caller
  // owns.
  auto window = std::make_unique<Window>(std::move(surfaces), time_, startsStill, script_, delegate);
  window_ = window.get();
  return window;
}

namespace actions {

Action Hide() {
  return [](Window& window, WindowDelegate& delegate) {
    for (size_t i = 0; i < window.surfaceCount(); ++i) window.surface(i).visible = false;
    delegate.OnHidden();
  };
}

Action Show() {
  return [](Window& window, WindowDelegate& delegate) {
    for (size_t i = 0; i < window.surfaceCount(); ++i) {
      window.surface(i).visible = true;
      // The picture is lost before the delegate is told of the exposure, so the delegate finds
      // nothing shown.
      window.surface(i).Lose();
      delegate.OnExposed(window.surface(i));
    }
  };
}

Action Expose(size_t surface) {
  return [surface](Window& window, WindowDelegate& delegate) {
    window.surface(surface).Lose();
    delegate.OnExposed(window.surface(surface));
  };
}

Action Resize(size_t surface, int width, int height) {
  return [=](Window& window, WindowDelegate& delegate) {
    // The delegate is told before the resize, while the old back buffer still holds the last
    // frame.
    delegate.OnBackBufferChanged(window.surface(surface));
    window.surface(surface).Resize(width, height);
    delegate.OnExposed(window.surface(surface));
  };
}

Action Close() {
  return [](Window& /*window*/, WindowDelegate& delegate) { delegate.OnCloseRequested(); };
}

Action Touch(Input input) {
  return [input](Window& /*window*/, WindowDelegate& delegate) { delegate.OnInput(input); };
}

}  // namespace actions

}  // namespace host::headless
