#include "host/web/backend.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdint>
#include <vector>

#include "host/web/loop.h"
#include "runtime/checked.h"
#include "runtime/scale.h"

namespace host::web {
namespace {

// Shows the canvas at the size given in CSS pixels.
EM_JS(void, SizeTheCanvas, (double width, double height), {
  Module['canvas'].style.width = width + 'px';
  Module['canvas'].style.height = height + 'px';
});

// Whether the page that made the module asked for a still tree from the start.
EM_JS(bool, StartPaused, (), { return !!Module['startPaused']; });

EM_JS(bool, PageHidden, (), { return document.hidden; });

// Puts the parts given of the pixels, in the module's memory, on the canvas:
// an image over that memory, with no copy and no conversion, whose changed
// parts alone the browser takes. The canvas is drawn through an offscreen
// canvas, where the browser has them, whose frames go to the screen as they
// are put, with no work for the rest of the page: a frame of the page's own
// would lay it out, paint and composite it again at every tick.
EM_JS(void, PutPixels, (const void* pixels, int width, int height, const void* parts, int count), {
  if (!Module['offscreen']) {
    var canvas = Module['canvas'];
    Module['offscreen'] = canvas.transferControlToOffscreen ? canvas.transferControlToOffscreen() : canvas;
  }
  var offscreen = Module['offscreen'];
  if (offscreen.width != width || offscreen.height != height) {
    offscreen.width = width;
    offscreen.height = height;
  }
  var context = offscreen.getContext('2d');
  var image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4), width, height);
  for (var i = 0; i < count; ++i) {
    var part = HEAP32.subarray((parts >> 2) + 4 * i, (parts >> 2) + 4 * i + 4);
    context.putImageData(image, 0, 0, part[0], part[1], part[2], part[3]);
  }
});

// The page's canvas. Its pixels are the program's own, in the order of the
// browser's images (red, green, blue and alpha bytes), so that the browser
// takes them as they are. Paused by the reader, or in a page not shown, it
// cannot be seen, so that no tick runs and the picture holds.
class PageSurface final : public WindowSurface {
 public:
  bool Visible() override { return !paused && !PageHidden(); }

  BackBuffer Back() override {
    return {
        {.pixels = pixels_.data(), .stride = width_, .width = width_, .height = height_}, runtime::kRgbaBytes, true};
  }

  void Present(const std::vector<runtime::raster::Rect>& damage) override {
    static_assert(sizeof(runtime::raster::Rect) == 4 * sizeof(int), "each part is four ints: x, y, width, height");
    PutPixels(pixels_.data(), width_, height_, damage.data(), static_cast<int>(damage.size()));
  }

  void Resize(int width, int height) {
    width_ = width;
    height_ = height;
    pixels_.assign(static_cast<size_t>(checked::Mul(width, height)), 0);
  }

  int width() const { return width_; }

  bool paused = false;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<uint32_t> pixels_;
};

// The page's canvas as the window. It holds the picture at the device's
// pixel ratio rounded to a whole scale, unless one was asked for, and shows
// it at its size in pixels over the ratio, so that each of its pixels is a
// device pixel; it follows the ratio as it changes. The browser is never
// kept waiting: it calls the next step when it is due.
class PageWindow final : public host::Window {
 public:
  PageWindow(const WindowSettings& settings, int askedScale, WindowDelegate& delegate)
      : delegate_(delegate),
        pictureWidth_(settings.width),
        pictureHeight_(settings.height),
        askedScale_(askedScale),
        startsStill_(StartPaused()) {
    surface_.paused = startsStill_;
    FollowThePixelRatio();
    page = this;
  }
  ~PageWindow() override { page = nullptr; }

  std::vector<WindowSurface*> Surfaces() override { return {&surface_}; }
  bool StartsStill() override { return startsStill_; }

  // Tells what changed in the page: a new pixel ratio, the tree paused, or
  // the page hidden.
  void DispatchEvents() override {
    if (FollowThePixelRatio()) delegate_.OnExposed(surface_);
    const bool visible = surface_.Visible();
    if (visible_ && !visible) delegate_.OnHidden();
    visible_ = visible;
  }

  void Wait(int milliseconds) override { CallNextStepIn(milliseconds); }

  // Pauses or resumes the tree; a paused tree has missed its ticks when it
  // resumes, as a hidden one has.
  void Pause(bool paused) {
    if (paused == surface_.paused) return;
    surface_.paused = paused;
    WakeTheLoop();
  }

  // The page's window, for the page's calls.
  static PageWindow* page;

 private:
  // Sizes the canvas for the device's pixel ratio where it changed; says
  // whether it did, when the whole picture is to be shown again.
  bool FollowThePixelRatio() {
    const double ratio = emscripten_get_device_pixel_ratio();
    if (ratio == ratio_) return false;
    ratio_ = ratio;
    const int scale = askedScale_ > 0 ? askedScale_ : runtime::WholeScale(ratio);
    if (surface_.width() != pictureWidth_ * scale) {
      if (surface_.width() > 0) delegate_.OnBackBufferChanged(surface_);
      surface_.Resize(pictureWidth_ * scale, pictureHeight_ * scale);
    }
    SizeTheCanvas(pictureWidth_ * scale / ratio, pictureHeight_ * scale / ratio);
    return true;
  }

  WindowDelegate& delegate_;
  int pictureWidth_, pictureHeight_;
  int askedScale_;
  bool startsStill_;
  PageSurface surface_;
  double ratio_ = 0;
  bool visible_ = true;
};

PageWindow* PageWindow::page = nullptr;

class PageBackend final : public host::Backend {
 public:
  std::unique_ptr<host::Window> OpenWindow(const WindowSettings& settings, const ShowOptions& options,
                                           WindowDelegate& delegate) override {
    return std::make_unique<PageWindow>(settings, options.scale, delegate);
  }

  int Drive(const std::function<std::optional<int>()>& step) override { return DriveInTheBrowser(step); }
};

}  // namespace

std::unique_ptr<host::Backend> Connect() { return std::make_unique<PageBackend>(); }

}  // namespace host::web

// Pauses (1) or resumes (0) the page's tree: the page's element calls it.
extern "C" EMSCRIPTEN_KEEPALIVE void fractal_tree_pause(int paused) {
  if (host::web::PageWindow::page) host::web::PageWindow::page->Pause(paused != 0);
}
