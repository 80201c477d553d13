#pragma once

#include <vector>

#include "host/backend.h"
#include "host/presenter.h"
#include "host/software_surface.h"
#include "runtime/scale.h"

namespace host {

// Draws straight into the back buffer, which has the picture's size and
// format: presenting costs only the window system's copy, for which one
// rectangle around the damage costs less than many. The last frame goes into
// the picture too, which outlives the back buffer, so that a new back buffer
// starts with it, as a still one must: where the back buffer is kept until
// it is next asked for, once, as it is given up; where it may be made again
// unasked, a copy of the damage at every present.
class InPlace final : public Presenter {
 public:
  InPlace(WindowSurface& surface, const BackBuffer& back, SoftwareSurface& picture, runtime::Colour background);

  runtime::Surface& surface() override { return drawn_; }
  void KeepLastFrame() override;

 private:
  void PresentWhole() override;
  void PresentChanges(const runtime::raster::Tiles& changed) override;

  WindowSurface& surface_;
  SoftwareSurface drawn_;
  SoftwareSurface& picture_;
  bool copiesEachPresent_;  // whether the back buffer may go unasked
};

// Draws into the picture and copies it into the back buffer enlarged to fit,
// or reduced where the back buffer is smaller: only the runs of tiles that
// changed where enlarged, the whole where reduced.
class Enlarged final : public Presenter {
 public:
  Enlarged(WindowSurface& surface, const BackBuffer& back, SoftwareSurface& picture);

  runtime::Surface& surface() override { return picture_; }

 private:
  void PresentWhole() override;
  void PresentChanges(const runtime::raster::Tiles& changed) override;

  WindowSurface& surface_;
  runtime::raster::Image back_;
  SoftwareSurface& picture_;
  runtime::Placement placement_;
};

}  // namespace host
