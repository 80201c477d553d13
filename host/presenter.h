#pragma once

#include "runtime/surface.h"
#include "runtime/tiles.h"

namespace host {

// One way of presenting the frames drawn on one surface, made for the
// surface's back buffer as it is and dropped once the back buffer may be made
// again. A presenter presents the whole at first, since a new back buffer
// holds nothing of the frames before; after that, only the damage.
class Presenter {
 public:
  virtual ~Presenter() = default;

  // Where a tick draws while this presenter's surface is the only one: the
  // picture, or the back buffer itself.
  virtual runtime::Surface& surface() = 0;

  // The back buffer is about to be made again: leaves the last frame drawn in
  // the picture, where it is not there already.
  virtual void KeepLastFrame() {}

  // Presents the last frame: the tiles of the picture given as changed since
  // the last present, or, the first time and when asked, the whole and what
  // is around it. A presenter that draws in the back buffer itself knows its
  // own damage.
  void Present(const runtime::raster::Tiles& changed, bool whole = false) {
    if (whole || !presentedWhole_) {
      PresentWhole();
      presentedWhole_ = true;
    } else {
      PresentChanges(changed);
    }
  }

 protected:
  virtual void PresentWhole() = 0;
  virtual void PresentChanges(const runtime::raster::Tiles& changed) = 0;

 private:
  bool presentedWhole_ = false;
};

}  // namespace host
