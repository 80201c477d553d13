#pragma once

#include <memory>
#include <vector>

#include "host/backend.h"
#include "host/form.h"
#include "host/presenter.h"
#include "host/settings.h"
#include "host/software_surface.h"

namespace host {

// The window's drawing surface, for the form, and the surfaces its frames are
// presented on. The form draws each frame once, at the picture's size, and a
// presenter for each surface presents it there at that surface's size, with
// the damage it has not yet been shown. Where one surface has the picture's
// size and format, the frame is drawn in its back buffer itself.
//
// The window moves, rests or is still: while no surface can be seen no tick
// runs, and the first tick after such a rest, or after a still frame, brings
// the angles up to the present before it draws.
class Canvas final : public runtime::Surface {
 public:
  explicit Canvas(const WindowSettings& settings);

  void Cls() override;
  void Line(float x1, float y1, float x2, float y2, runtime::Colour colour) override;

  void Add(WindowSurface& surface);
  void Remove(WindowSurface& surface);

  // Whether any surface can be seen.
  bool Visible();

  // The window cannot be seen: the ticks until it is again are missed.
  void Hidden() { pace_ = Pace::kBehind; }

  // The surface's back buffer is about to be made again.
  void BackBufferChanged(WindowSurface& surface);

  // Runs the form's tick, if a surface can be seen, and presents what changed.
  void Tick(Form& form);

  // Presents the whole of the last frame on the surface, and what is around it.
  void PresentWhole(WindowSurface& surface);

  // Presents a frame at the present angles, whether or not it can be seen, as
  // a still picture: the ticks after it are missed until the window moves
  // again.
  void Still(Form& form);

 private:
  enum class Pace {
    kMoving,  // each tick draws the angles of the tick before
    kBehind,  // ticks were missed: the next draws nothing first, to catch up
  };

  // One surface and how its frames reach it.
  struct Output {
    WindowSurface* surface;
    std::unique_ptr<Presenter> presenter;  // none until the surface's back buffer is next needed
    bool missed = false;                   // whether frames were drawn while it could not be seen
  };

  Output& OutputOf(WindowSurface& surface);
  // The one place that decides how frames reach a surface.
  Presenter& PresenterOf(Output& output);
  void DropPresenters();
  void Draw(Form& form, bool visibleOrNot);
  void RunTick(Form& form, runtime::Surface* target);
  void FollowFormat(const runtime::PixelFormat& format);

  WindowSettings settings_;
  std::unique_ptr<SoftwareSurface> picture_;  // in the format of the surfaces' pixels
  std::vector<Output> outputs_;
  runtime::Surface* drawing_ = nullptr;  // where a running tick draws; none outside ticks and to catch up
  Pace pace_ = Pace::kMoving;
};

}  // namespace host
