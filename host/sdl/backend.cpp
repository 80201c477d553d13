/*
 * Opens the SDL window the show options ask for. Another program's window is adopted. A
 * screensaver gets a borderless window over every display. Otherwise the program's own window is
 * made hidden and centred, at the picture's size times the scale, and is given the form's icon
 * before it is attached as a dialog. By default attaching only wraps the SDL window, and adopting
 * raises a host error.
 */
#include "host/sdl/backend.h"

#include <SDL.h>

#include <string>
#include <utility>

#include "host/sdl/check.h"
#include "host/sdl/pixels.h"
#include "host/sdl/window.h"
#include "host/software_surface.h"
#include "runtime/error.h"

namespace host::sdl {
namespace {

void SetIcon(SDL_Window* window, const WindowSettings& settings) {
  // The icon is cleared to the background before the form paints it, at the icon size.
  SoftwareSurface icon(settings.iconSize, settings.iconSize, settings.background, runtime::kXrgb);
  icon.Cls();
  settings.paintIcon(icon, settings.iconSize);
  const runtime::raster::Image& pixels = icon.pixels();
  // The stride counts pixels and SDL's pitch counts bytes, four to a pixel. If SDL makes no
  // surface, the window keeps no icon and nothing fails.
  const SdlPtr<SDL_Surface> image(SDL_CreateRGBSurfaceWithFormatFrom(
      pixels.pixels, pixels.width, pixels.height, 32, static_cast<int>(pixels.stride * 4), SDL_PIXELFORMAT_RGB888));
  if (image) SDL_SetWindowIcon(window, image.get());
}

// A screensaver's window: over every display, without a frame, above all
// others, and without the mouse's pointer.
SdlPtr<SDL_Window> CreateFullScreenWindow(const WindowSettings& settings) {
  SDL_Rect screens{};
  for (int display = 0; display < SDL_GetNumVideoDisplays(); ++display) {
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(display, &bounds) != 0) continue;
    // The first display's bounds are taken as they are, and later ones are united with them.
    // Example: 1920×1080 at 0,0 and 1280×1024 at 1920,0 give 3200×1080 at 0,0. Displays whose
    // bounds cannot be read are skipped.
    if (SDL_RectEmpty(&screens)) {
      screens = bounds;
    } else {
      SDL_UnionRect(&screens, &bounds, &screens);
    }
  }
  SdlPtr<SDL_Window> window(CheckSdl("cannot create the window", [&] {
    return SDL_CreateWindow(
        std::string(settings.caption).c_str(), screens.x, screens.y, screens.w, screens.h,
        SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_SKIP_TASKBAR);
  }));
  SDL_ShowCursor(SDL_DISABLE);
  return window;
}

}  // namespace

uint32_t Backend::WindowFlags() { return SDL_WINDOW_ALLOW_HIGHDPI; }

// The program's own window, hidden until loaded, or another program's.
std::unique_ptr<host::Window> Backend::OpenWindow(const WindowSettings& settings, const ShowOptions& options,
                                                  WindowDelegate& delegate) {
  if (options.root || options.background || options.windowId) return Adopt(options.windowId, delegate);
  if (options.fullScreen) return Attach(CreateFullScreenWindow(settings), std::nullopt, delegate);
  // A scale of 0 or less means the desktop's. Example: a 320×200 picture at scale 2 gives a
  // 640×400 window.
  const int scale = options.scale > 0 ? options.scale : DesktopScale();
  SdlPtr<SDL_Window> window(CheckSdl("cannot create the window", [&] {
    return SDL_CreateWindow(std::string(settings.caption).c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                            settings.width * scale, settings.height * scale,
                            SDL_WINDOW_HIDDEN | SDL_WINDOW_SKIP_TASKBAR | WindowFlags());
  }));
  SetIcon(window.get(), settings);
  // The dialog size keeps the scale as asked, 0 for none, not the desktop's scale used for the
  // window.
  return Attach(std::move(window), DialogSize{settings.width, settings.height, options.scale}, delegate);
}

std::unique_ptr<host::Window> Backend::Attach(SdlPtr<SDL_Window> window, std::optional<DialogSize> /*dialog*/,
                                              WindowDelegate& delegate) {
  return std::make_unique<Window>(std::move(window), delegate);
}

std::unique_ptr<host::Window> Backend::Adopt(std::optional<uint64_t> /*id*/, WindowDelegate& /*delegate*/) {
  throw runtime::Error(runtime::ErrorKind::Host, "this window system cannot draw into another program's window");
}

}  // namespace host::sdl
