#pragma once

#include <wayland-client.h>

#include <memory>
#include <vector>

#include "host/backend.h"
#include "host/settings.h"
#include "host/wayland/connection.h"
#include "host/wayland/events.h"

namespace host::wayland {

// The program over the whole of every output, on a layer of the desktop's:
// above every window as a screensaver, which takes the keyboard and ends at
// a touch, or on the background, behind every window, taking no input. Each
// output has a surface of its own at its own scale, made and dropped as
// outputs come and go; one frame a tick is presented on all of them. Only
// the picture's pixels are ever written: the rest of the output is shared
// memory left as it was made, black.
class Layers final : public host::Window {
 public:
  // Raises a host error where the compositor offers no layer shell.
  Layers(Connection& connection, const WindowSettings& settings, bool screensaver, WindowDelegate& delegate);
  ~Layers() override;
  Layers(const Layers&) = delete;
  Layers& operator=(const Layers&) = delete;

  std::vector<WindowSurface*> Surfaces() override;
  void DispatchEvents() override { events_.Dispatch(delegate_); }
  void Wait(int milliseconds) override { events_.Wait(milliseconds); }
  bool EndsOnInput() override { return screensaver_; }

 private:
  class OutputLayer;
  struct Input;

  void Add(Output& output);
  void Remove(Output& output);
  void FollowScales();

  Connection& connection_;
  WindowDelegate& delegate_;
  int pictureWidth_;
  int pictureHeight_;
  bool screensaver_;
  Events events_;
  std::vector<std::unique_ptr<OutputLayer>> layers_;
  std::unique_ptr<Input> input_;
};

}  // namespace host::wayland
