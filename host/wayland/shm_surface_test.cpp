// The window's pixels handed to a real compositor: sway, run by the test,
// with a headless output, and grim to take its screenshot.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "host/sdl/png.h"
#include "host/software_surface.h"
#include "host/wayland/backend.h"
#include "testing/pixels.h"
#include "testing/unprivileged.h"
#include "testing/x_session.h"
#include "tree/fractal_tree.h"

namespace {

using namespace std::chrono_literals;

struct Delegate final : host::WindowDelegate {
  void OnExposed(host::WindowSurface& /*surface*/) override {}
  void OnBackBufferChanged(host::WindowSurface& /*surface*/) override {}
  void OnHidden() override {}
  void OnSurfaceAdded(host::WindowSurface& /*surface*/) override {}
  void OnSurfaceRemoved(host::WindowSurface& /*surface*/) override {}
  void OnInput(const host::Input& /*input*/) override {}
  void OnCloseRequested() override {}
};

// How the frames are drawn: cleared first or drawn over the last, and where:
// where the surface's presenter draws, as for a window alone, or into the
// picture, as for several surfaces.
struct Drawing {
  const char* name;
  bool clears;
  bool intoPicture;
};

void PrintTo(const Drawing& drawing, std::ostream* out) { *out << drawing.name; }

class ShmSurface : public ::testing::TestWithParam<Drawing> {};

// Frames drawn one after another as fast as they can be shown, so that sway
// still holds the buffers of the last when the next comes: each buffer must
// be brought up to date with every part changed since it was last handed
// over, and sway told of every part changed since the last frame it got. The
// screenshot holds the last frame, whole, wherever its tree starts.
TEST_P(ShmSurface, TheCompositorShowsTheLastOfFramesShownFasterThanItTakesThem) {
  const Drawing& drawing = GetParam();
  for (const char* tool : {"sway", "grim"}) {
    if (!xsession::OnPath(tool)) GTEST_SKIP() << tool << " is not installed, so sway cannot be run";
  }
  unprivileged::Folder folder;
  std::ofstream(folder.path() / "config") << "output HEADLESS-1 resolution 800x600 scale 1\nxwayland disable\n"
                                          << "default_floating_border none\nfor_window [title=.*] floating enable\n";
  xsession::Process sway(
      folder.Command(unprivileged::kHeadlessCompositor, {"sway", "-c", (folder.path() / "config").string()}),
      std::nullopt);
  ASSERT_TRUE(folder.SocketAppears("wayland-1")) << sway.Errors();

  setenv("WAYLAND_DISPLAY", (folder.path() / "run" / "wayland-1").c_str(), 1);
  const auto backend = host::wayland::Connect();
  ASSERT_TRUE(backend) << "sway did not answer";
  Delegate delegate;
  const host::WindowSettings settings{"", pixels::kPictureWidth, pixels::kPictureHeight, 0, 100ms, 16, nullptr};
  const auto window = backend->OpenWindow(settings, {}, delegate);
  window->Show();
  host::WindowSurface& surface = *window->Surfaces().front();
  for (int i = 0; i < 100 && !surface.Visible(); ++i) {
    window->Wait(50);
    window->DispatchEvents();
  }
  ASSERT_TRUE(surface.Visible()) << "the window was never configured";
  host::SoftwareSurface picture(pixels::kPictureWidth, pixels::kPictureHeight, 0);
  host::SoftwareSurface expected(pixels::kPictureWidth, pixels::kPictureHeight, 0);
  const auto presenter = surface.OwnPresenter(picture);
  ASSERT_TRUE(presenter);
  for (int i = 0; i <= 30; ++i) {
    window->DispatchEvents();
    runtime::Surface& drawn = drawing.intoPicture ? picture : presenter->surface();
    for (runtime::Surface* frame : {&drawn, static_cast<runtime::Surface*>(&expected)}) {
      if (drawing.clears) frame->Cls();
      tree::FractalTree(*frame, static_cast<float>(i), static_cast<float>(3 * i)).DrawWhole();
    }
    presenter->Present(picture.TakeChanges());
  }
  for (int i = 0; i < 20; ++i) {
    window->Wait(10);
    window->DispatchEvents();
  }
  xsession::Process grim(folder.Command({"WAYLAND_DISPLAY=wayland-1"}, {"grim", (folder.path() / "shot.png").string()}),
                         std::nullopt);
  ASSERT_EQ(grim.Wait(10s), std::optional<int>(0)) << grim.Errors();

  const auto shot = host::sdl::LoadPng((folder.path() / "shot.png").string());
  const auto [shotX, shotY] = pixels::FirstTreePixel(*shot);
  const auto [treeX, treeY] = pixels::FirstTreePixel(expected);
  EXPECT_EQ(pixels::PixelsUnlike(*shot, expected, shotX - treeX, shotY - treeY), 0);
}

INSTANTIATE_TEST_SUITE_P(Drawings, ShmSurface,
                         ::testing::Values(Drawing{"ClearedWhereThePresenterDraws", true, false},
                                           Drawing{"DrawnOverWhereThePresenterDraws", false, false},
                                           Drawing{"ClearedInThePicture", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
