#include "host/x11/backend.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "host/fatal.h"
#include "host/sdl/backend.h"
#include "host/sdl/check.h"
#include "host/sdl/handles.h"
#include "host/sdl/window.h"
#include "host/x11/frame.h"
#include "host/x11/surface.h"
#include "runtime/scale.h"

namespace host::x11 {
namespace {

using sdl::CheckSdl;
using sdl::SdlPtr;

// The window's caption, which the lines that end the program begin with.
std::string caption;

// Called by Xlib, which must not be returned to: the connection is gone.
int OnLostDisplay(Display*) { EndAtOnce(caption, "lost the connection to the display"); }

// The window of another program that the picture is drawn into. Its end is
// noticed as an event, or where a request about it comes first, as an X
// error; either way there is nothing left to do, and the toolkit, which still
// holds the window, must not touch it again. A window that goes while drawn
// into ends a run normally, as a screensaver ends its display program's run;
// one that is not there to begin with is an error.
::Window adopted = 0;
bool drawingIntoAdopted = false;
XErrorHandler nextErrorHandler = nullptr;

[[noreturn]] void EndForTheWindowIsGone() {
  if (drawingIntoAdopted) std::_Exit(0);
  char line[64];
  std::snprintf(line, sizeof line, "there is no window 0x%lx to draw into", adopted);
  EndAtOnce(caption, line);
}

int OnError(Display* display, XErrorEvent* error) {
  if (adopted != 0 && error->resourceid == adopted &&
      (error->error_code == BadWindow || error->error_code == BadDrawable)) {
    EndForTheWindowIsGone();
  }
  return nextErrorHandler ? nextErrorHandler(display, error) : 0;
}

// The screensaver's window, as a screensaver names it to the programs it
// runs, in decimal or in hexadecimal with 0x.
::Window ScreensaverWindow() {
  const char* named = std::getenv("XSCREENSAVER_WINDOW");
  return named ? std::strtoul(named, nullptr, 0) : 0;
}

// The desktop's scale: the font resolution in the resource database, as
// desktops set it, else the toolkits' scale variable.
double ScaleOf(Display* display) {
  if (const char* resources = XResourceManagerString(display)) {
    XrmInitialize();
    XrmDatabase database = XrmGetStringDatabase(resources);
    char* type = nullptr;
    XrmValue value{};
    double dpi = 0;
    if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr) dpi = std::atof(value.addr);
    XrmDestroyDatabase(database);
    if (dpi > 0) return dpi / runtime::kUnscaledDpi;
  }
  const char* gdkScale = std::getenv("GDK_SCALE");
  return gdkScale ? std::atof(gdkScale) : 1;
}

bool UsableVisual(int depth, int visualClass) {
  return visualClass == TrueColor && (depth == 15 || depth == 16 || depth == 24 || depth == 32);
}

// Where the default visual has pixels SDL cannot draw, such as 10 bits a
// channel, asks SDL for a 24- or 32-bit TrueColor visual of the same screen.
void ChooseVisual(Display* display) {
  const int screen = DefaultScreen(display);
  const Visual* visual = DefaultVisual(display, screen);
  if (UsableVisual(DefaultDepth(display, screen), visual->c_class)) return;
  for (int depth : {24, 32}) {
    XVisualInfo info;
    if (XMatchVisualInfo(display, screen, depth, TrueColor, &info)) {
      SDL_SetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID, std::to_string(info.visualid).c_str());
      return;
    }
  }
}

// The X handles of a window SDL shows on X11: its connection and window.
SDL_SysWMinfo X11HandlesOf(SDL_Window* window, std::string_view doing) {
  std::optional<SDL_SysWMinfo> handles;
  CheckSdl(doing, [&] {
    handles = sdl::HandlesOf(window, SDL_SYSWM_X11);
    return handles ? 0 : -1;
  });
  return *handles;
}

// A window on X11. SDL would ask the X server for news several times a
// wait; here the connection is read only when the server has written to it.
// The signals that ask the program to stop are let in only during the wait,
// so that they always cut it short, and SDL turns them into a request to
// quit.
class X11Window final : public sdl::Window {
 public:
  X11Window(SdlPtr<SDL_Window> window, bool dialog, WindowDelegate& delegate)
      : sdl::Window(std::move(window), delegate),
        display_(X11HandlesOf(sdl(), "cannot reach the window").info.x11.display),
        id_(X11HandlesOf(sdl(), "cannot reach the window").info.x11.window),
        surface_(sdl(), display_, id_) {
    if (dialog) {
      RequestDialogFrame(display_, id_);
      CentreWithItsFrame();
    }
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop, &unblocked_);
  }
  ~X11Window() override { pthread_sigmask(SIG_SETMASK, &unblocked_, nullptr); }
  X11Window(const X11Window&) = delete;
  X11Window& operator=(const X11Window&) = delete;

  void Wait(int milliseconds) override {
    if (XEventsQueued(display_, QueuedAlready) == 0) {
      pollfd connection{ConnectionNumber(display_), POLLIN, 0};
      timespec limit{milliseconds / 1000, milliseconds % 1000 * 1'000'000L};
      if (ppoll(&connection, 1, milliseconds < 0 ? nullptr : &limit, &unblocked_) == 0) return;
    }
    SDL_PumpEvents();
  }

 private:
  WindowSurface& surface() override { return surface_; }

  void Notice(const SDL_SysWMmsg& message) override {
    if (message.subsystem != SDL_SYSWM_X11) return;
    const XEvent& event = message.msg.x11.event;
    if (event.type == DestroyNotify && event.xdestroywindow.window == adopted) EndForTheWindowIsGone();
  }

  // Centred on its display with the frame the window manager says it will
  // put around it; as SDL centred it, without a frame, where none is told.
  void CentreWithItsFrame() {
    const std::optional<FrameExtents> frame = AskFrameExtents(display_, id_);
    SDL_Rect bounds;
    if (!frame || SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(sdl())), &bounds) != 0) return;
    int width = 0, height = 0;
    SDL_GetWindowSize(sdl(), &width, &height);
    const XRectangle screen{static_cast<short>(bounds.x), static_cast<short>(bounds.y),
                            static_cast<unsigned short>(bounds.w), static_cast<unsigned short>(bounds.h)};
    CentreWithFrame(display_, id_, screen, width, height, *frame);
  }

  Display* display_;  // SDL's connection
  ::Window id_;
  X11Surface surface_;
  sigset_t unblocked_;  // the signals let in before
};

class X11Backend final : public sdl::Backend {
 public:
  X11Backend(std::unique_ptr<sdl::Video> video, int scale, ::Window root)
      : sdl::Backend(std::move(video)), scale_(scale), root_(root) {}

 private:
  int DesktopScale() override { return scale_; }

  std::unique_ptr<host::Window> Attach(SdlPtr<SDL_Window> window, std::optional<sdl::DialogSize> dialog,
                                       WindowDelegate& delegate) override {
    return std::make_unique<X11Window>(std::move(window), dialog.has_value(), delegate);
  }

  std::unique_ptr<host::Window> Adopt(std::optional<uint64_t> id, WindowDelegate& delegate) override {
    const ::Window screensaver = ScreensaverWindow();
    adopted = id ? static_cast<::Window>(*id) : screensaver ? screensaver : root_;
    nextErrorHandler = XSetErrorHandler(OnError);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);

    // SDL takes the X window's id in the place of a pointer.
    SdlPtr<SDL_Window> window(CheckSdl("cannot draw into the window", [] {
      return SDL_CreateWindowFrom(reinterpret_cast<const void*>(adopted));  // NOLINT(performance-no-int-to-ptr)
    }));
    // SDL watches only the windows it made: the size and exposure of this
    // one are asked for here, beside whatever SDL already asked of it.
    Display* display = X11HandlesOf(window.get(), "cannot reach the window drawn into").info.x11.display;
    XWindowAttributes attributes;
    XGetWindowAttributes(display, adopted, &attributes);
    XSelectInput(display, adopted, attributes.your_event_mask | StructureNotifyMask | ExposureMask);
    XSync(display, False);
    drawingIntoAdopted = true;
    return std::make_unique<X11Window>(std::move(window), false, delegate);
  }

  int scale_;
  ::Window root_;
};

}  // namespace

std::unique_ptr<host::Backend> Connect(std::unique_ptr<sdl::Video> video, std::string_view windowCaption) {
  // Without this SDL puts an OpenGL renderer behind the window's pixels.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  caption = std::string(windowCaption);
  XSetIOErrorHandler(OnLostDisplay);

  int scale = 1;
  ::Window root = 0;
  if (Display* display = XOpenDisplay(nullptr)) {
    scale = runtime::WholeScale(ScaleOf(display));
    root = DefaultRootWindow(display);
    ChooseVisual(display);
    XCloseDisplay(display);
  }
  return std::make_unique<X11Backend>(std::move(video), scale, root);
}

}  // namespace host::x11
