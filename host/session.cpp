#include "host/session.h"

#include <algorithm>
#include <cstdlib>

#include "runtime/error.h"

namespace host {
namespace {

// How far the pointer may move before a screensaver takes it for the user's
// hand, in pixels: a table's knock should not end it.
constexpr int kStillPointer = 4;

}  // namespace

// The members are made in the order they are declared and go in the
// reverse: the canvas before the window whose surfaces it presents on, the
// window before the form that draws on them.
Session::Session(Backend& backend, const WindowSettings& settings, const ShowOptions& options,
                 const FormFactory& makeForm, const Sources& sources)
    : time_(sources.time),
      endsOnInput_(options.fullScreen),
      canvas_(settings),
      window_(backend.OpenWindow(settings, options, *this)),
      form_(makeForm({canvas_, sources.clock, sources.random})),
      timer_(settings.timerInterval, time_.Now()) {
  endsOnInput_ = endsOnInput_ || window_->EndsOnInput();
  for (WindowSurface* surface : window_->Surfaces()) canvas_.Add(*surface);
  form_->Form_Load();
  window_->Show();
  if (window_->StartsStill()) canvas_.Still(*form_);
}

std::optional<int> Session::Step() {
  try {
    window_->DispatchEvents();
    if (ended_) return ended_;
    // Once the events have said whether their back buffers are new.
    for (WindowSurface* surface : exposed_) canvas_.PresentWhole(*surface);
    exposed_.clear();
    if (timer_.Due(time_.Now())) canvas_.Tick(*form_);
    window_->Wait(canvas_.Visible() ? timer_.MillisecondsLeft(time_.Now()) : -1);
    return std::nullopt;
  } catch (const runtime::Error&) {
    if (!window_->DrawnIntoWindowGone()) throw;
    return 0;
  }
}

void Session::OnExposed(WindowSurface& surface) {
  if (std::find(exposed_.begin(), exposed_.end(), &surface) == exposed_.end()) exposed_.push_back(&surface);
}

void Session::OnSurfaceRemoved(WindowSurface& surface) {
  std::erase(exposed_, &surface);
  canvas_.Remove(surface);
}

// A key, a button, or the pointer moved from where it was first seen:
// windows report a motion of nothing as they appear.
void Session::OnInput(const Input& input) {
  if (!endsOnInput_) return;
  if (input.kind != Input::Kind::kMotion) {
    ended_ = 0;
    return;
  }
  if (!firstPointer_) firstPointer_ = input;
  if (std::abs(input.x - firstPointer_->x) + std::abs(input.y - firstPointer_->y) > kStillPointer) ended_ = 0;
}

}  // namespace host
