/*
 * Chooses the window's pixels on each Back(): memory shared with the X server while it can be
 * made, else SDL's window surface. BeginFrame and Present then go to whichever of the two is held.
 */
#include "host/x11/surface.h"

#include "host/x11/presenter.h"

namespace host::x11 {

BackBuffer X11Surface::Back() {
  XWindowAttributes attributes;
  if (refused_ || !XGetWindowAttributes(display_, id_, &attributes)) {
    shared_.reset();
    return sdl_.Back();
  }
  // A resize makes new shared pixels at the window's new size. Once Make fails, refused_ keeps
  // every later frame on SDL's pixels.
  if (!shared_ || shared_->width() != attributes.width || shared_->height() != attributes.height) {
    shared_.reset();
    shared_ = SharedPixels::Make(display_, id_, attributes);
    refused_ = shared_ == nullptr;
  }
  return shared_ ? shared_->back() : sdl_.Back();
}

void X11Surface::BeginFrame() {
  if (shared_) shared_->BeginFrame();
}

void X11Surface::Present(const std::vector<runtime::raster::Rect>& damage) {
  if (!shared_) return sdl_.Present(damage);
  shared_->Present(damage);
}

std::unique_ptr<Presenter> X11Surface::OwnPresenter(SoftwareSurface& picture) {
  return XPresenter::For(display_, id_, picture);
}

}  // namespace host::x11
