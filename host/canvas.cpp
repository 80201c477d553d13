#include "host/canvas.h"

#include <algorithm>

#include "host/presenters.h"
#include "runtime/error.h"

namespace host {

Canvas::Canvas(const WindowSettings& settings)
    : settings_(settings),
      picture_(std::make_unique<SoftwareSurface>(settings.width, settings.height, settings.background)) {
  picture_->Cls();
}

void Canvas::Cls() {
  if (drawing_) drawing_->Cls();
}

void Canvas::Line(float x1, float y1, float x2, float y2, runtime::Colour colour) {
  if (drawing_) drawing_->Line(x1, y1, x2, y2, colour);
}

// A surface more or fewer changes where the frames are drawn: every
// presenter is made again.
void Canvas::Add(WindowSurface& surface) {
  DropPresenters();
  outputs_.push_back({&surface, nullptr});
}

void Canvas::Remove(WindowSurface& surface) {
  DropPresenters();
  std::erase_if(outputs_, [&](const Output& output) { return output.surface == &surface; });
}

bool Canvas::Visible() {
  return std::any_of(outputs_.begin(), outputs_.end(), [](const Output& output) { return output.surface->Visible(); });
}

void Canvas::BackBufferChanged(WindowSurface& surface) {
  Output& output = OutputOf(surface);
  if (output.presenter) output.presenter->KeepLastFrame();
  output.presenter.reset();
}

void Canvas::Tick(Form& form) {
  if (!Visible()) return;
  if (pace_ == Pace::kBehind) {
    RunTick(form, nullptr);
    pace_ = Pace::kMoving;
  }
  Draw(form, false);
}

void Canvas::Still(Form& form) {
  RunTick(form, nullptr);
  Draw(form, true);
  pace_ = Pace::kBehind;
}

void Canvas::PresentWhole(WindowSurface& surface) {
  Output& output = OutputOf(surface);
  Presenter& presenter = PresenterOf(output);
  surface.BeginFrame();
  presenter.Present(runtime::raster::Tiles(picture_->width(), picture_->height()), true);
  output.missed = false;
}

// A frame is drawn once: in the only surface's back buffer itself where its
// presenter draws there, else in the picture, whose damage each surface that
// can be seen is then shown, and each that cannot is shown whole once it can.
void Canvas::Draw(Form& form, bool visibleOrNot) {
  if (outputs_.empty()) return;
  if (outputs_.size() == 1) {
    Output& output = outputs_.front();
    Presenter& presenter = PresenterOf(output);
    output.surface->BeginFrame();
    RunTick(form, &presenter.surface());
    presenter.Present(picture_->TakeChanges());
    return;
  }
  RunTick(form, picture_.get());
  const runtime::raster::Tiles changed = picture_->TakeChanges();
  for (Output& output : outputs_) {
    if (!visibleOrNot && !output.surface->Visible()) {
      output.missed = true;
      continue;
    }
    Presenter& presenter = PresenterOf(output);
    output.surface->BeginFrame();
    presenter.Present(changed, output.missed);
    output.missed = false;
  }
}

void Canvas::RunTick(Form& form, runtime::Surface* target) {
  drawing_ = target;
  try {
    form.Timer1_Timer();
  } catch (...) {
    drawing_ = nullptr;
    throw;
  }
  drawing_ = nullptr;
}

Canvas::Output& Canvas::OutputOf(WindowSurface& surface) {
  const auto found =
      std::find_if(outputs_.begin(), outputs_.end(), [&](const Output& output) { return output.surface == &surface; });
  if (found == outputs_.end()) throw runtime::Error(runtime::ErrorKind::Host, "a surface the canvas does not know");
  return *found;
}

// The window system's own way where it has one; else drawn in place where
// the surface is the only one and its back buffer has the picture's size,
// enlarged or reduced from the picture otherwise.
Presenter& Canvas::PresenterOf(Output& output) {
  if (output.presenter) return *output.presenter;
  output.presenter = output.surface->OwnPresenter(*picture_);
  if (!output.presenter) {
    const BackBuffer back = output.surface->Back();
    FollowFormat(back.format);
    if (outputs_.size() == 1 && back.pixels.width == picture_->width() && back.pixels.height == picture_->height()) {
      output.presenter = std::make_unique<InPlace>(*output.surface, back, *picture_, settings_.background);
    } else {
      output.presenter = std::make_unique<Enlarged>(*output.surface, back, *picture_);
    }
  }
  return *output.presenter;
}

void Canvas::DropPresenters() {
  for (Output& output : outputs_) {
    if (output.presenter) output.presenter->KeepLastFrame();
    output.presenter.reset();
  }
}

// The picture is drawn in the format of the surfaces' pixels, so that no
// frame needs converting to be presented; it keeps the last frame.
void Canvas::FollowFormat(const runtime::PixelFormat& format) {
  if (format == picture_->format()) return;
  auto followed =
      std::make_unique<SoftwareSurface>(picture_->width(), picture_->height(), settings_.background, format);
  followed->CopyFrom(*picture_);
  picture_ = std::move(followed);
  // The presenters of other surfaces hold the picture that went.
  for (Output& output : outputs_) {
    if (output.presenter) output.presenter.reset();
  }
}

}  // namespace host
