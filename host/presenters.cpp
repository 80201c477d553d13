/*
 * Presents a surface's frames in two ways. InPlace draws straight into the back buffer and copies
 * the last frame into the picture, once as the buffer is given up or at every present. Enlarged
 * draws into the picture and scales it into the back buffer by the placement Fit chose; it raises
 * a host error where the two formats differ.
 */
#include "host/presenters.h"

#include <vector>

#include "runtime/enlarge.h"
#include "runtime/error.h"

namespace host {

InPlace::InPlace(WindowSurface& surface, const BackBuffer& back, SoftwareSurface& picture, runtime::Colour background)
    : surface_(surface),
      drawn_(back.pixels, back.format, background),
      picture_(picture),
      copiesEachPresent_(!back.kept) {
  // The drawing starts with the picture, so a new back buffer shows the last frame.
  drawn_.CopyFrom(picture_);
}

void InPlace::KeepLastFrame() {
  if (!copiesEachPresent_) picture_.CopyFrom(drawn_);
}

void InPlace::PresentWhole() {
  drawn_.TakeChanges();
  if (copiesEachPresent_) picture_.CopyFrom(drawn_);
  surface_.Present({{0, 0, drawn_.width(), drawn_.height()}});
}

void InPlace::PresentChanges(const runtime::raster::Tiles& /*changed*/) {
  // The tiles given are ignored: the drawing's own changes give the damage, and nothing is
  // presented when they are empty.
  if (const std::optional<runtime::raster::Rect> damage = drawn_.TakeChanges().Bounds()) {
    if (copiesEachPresent_) picture_.CopyFrom(drawn_, damage);
    surface_.Present({*damage});
  }
}

Enlarged::Enlarged(WindowSurface& surface, const BackBuffer& back, SoftwareSurface& picture)
    : surface_(surface),
      back_(back.pixels),
      picture_(picture),
      placement_(runtime::Fit(picture.width(), picture.height(), back.pixels.width, back.pixels.height)) {
  if (back.format != picture.format()) {
    throw runtime::Error(runtime::ErrorKind::Host, "the surfaces' pixels are of different formats");
  }
}

void Enlarged::PresentWhole() {
  runtime::raster::Enlarge(picture_.pixels(), back_, placement_, picture_.backgroundPixel());
  surface_.Present({{0, 0, back_.width, back_.height}});
}

// Enlarged, each pixel of the picture is copied here and again by the window
// system: the smaller area of the runs of tiles pays. Reduced, the whole is
// presented.
void Enlarged::PresentChanges(const runtime::raster::Tiles& changed) {
  if (placement_.reduction > 1) return PresentWhole();
  std::vector<runtime::raster::Rect> damage;
  for (const auto& part : changed.Runs()) {
    const runtime::raster::Rect written = runtime::raster::EnlargePart(picture_.pixels(), back_, placement_, part);
    // Parts that write nothing are left out, and with no damage at all nothing is presented.
    if (written.width > 0 && written.height > 0) damage.push_back(written);
  }
  if (!damage.empty()) surface_.Present(damage);
}

}  // namespace host
