// The real program drawing into another program's window or the screen's
// root, under an X server of the test's own.

#include <signal.h>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "runtime/scale.h"
#include "testing/pixels.h"
#include "testing/program_under_test.h"
#include "testing/x_capture.h"
#include "testing/x_session.h"
#include "testing/xvfb_test.h"

namespace {

using namespace std::chrono_literals;
using namespace under_test;
using Steady = std::chrono::steady_clock;

constexpr int kWidth = pixels::kPictureWidth;
constexpr int kHeight = pixels::kPictureHeight;

// Drawing into another program's window, as screensavers have their display
// programs do: the picture enlarged by the largest whole factor that fits,
// centred, black around it.
class GivenWindow : public XvfbTest {
 protected:
  Window CreateWindow(int width, int height) {
    const Window window = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, width, height, 0, 0, 0);
    XMapWindow(display_, window);
    XSync(display_, False);
    return window;
  }

  // Waits for a frame of the picture placed as given.
  bool NextFrame(Window window, const runtime::Placement& placement) {
    return xsession::FrameWatcher(display_, window, placement.scale, placement.left, placement.top, placement.reduction)
        .Next(Steady::now() + 5s)
        .has_value();
  }
};

TEST_F(GivenWindow, FirstFrameIsEnlargedToFitTheWindowOrTheScreensaversOrTheRoot) {
  struct Case {
    const char* name;
    int width, height;  // of a window of the test's own; 0 for the screen's root window
    std::vector<std::string> arguments;
    const char* environment;  // the variable naming the window, if any
    runtime::Placement placement;
  };
  const Case cases[] = {
      {"--window-id", 1000, 750, {"--window-id"}, nullptr, {2, 158, 9}},
      {"--window-id in hexadecimal", 400, 300, {"--window-id"}, nullptr, {1, 114, 58, 2}},
      // As xscreensaver's settings run the entry's command for their preview.
      {"a screensaver's preview", 152, 112, {"--root", "--window-id"}, "XSCREENSAVER_WINDOW=", {1, 33, 10, 4}},
      {"--root in a screensaver", 700, 740, {"--root"}, "XSCREENSAVER_WINDOW=", {2, 8, 4}},
      {"--root on the screen", 0, 0, {"--root"}, nullptr, {2, 170, 18}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Window window = c.width ? CreateWindow(c.width, c.height) : DefaultRootWindow(display_);
    char id[32];
    std::snprintf(id, sizeof id, c.placement.scale == 1 ? "0x%lx" : "%lu", window);
    std::vector<std::string> arguments = c.arguments, environment;
    if (arguments.back() == "--window-id") arguments.emplace_back(id);
    if (c.environment) environment.push_back(c.environment + std::to_string(window));
    xsession::Process program(Program(arguments), server_->name(), environment);
    ASSERT_TRUE(NextFrame(window, c.placement)) << program.Errors();
    EXPECT_EQ(PixelsUnlikeTheFirstFrame(display_, window, c.placement), 0);
    program.Signal(SIGTERM);
    EXPECT_EQ(program.Wait(1s), std::optional<int>(0));
    if (c.width) XDestroyWindow(display_, window);
  }
}

TEST_F(GivenWindow, FollowsTheWindowsSizeAndEndsQuietlyWhenItIsDestroyed) {
  const Window window = CreateWindow(1000, 750);
  xsession::Process program(Program({"--window-id", std::to_string(window)}), server_->name());
  ASSERT_TRUE(NextFrame(window, {2, 158, 9})) << program.Errors();

  XResizeWindow(display_, window, 400, 300);  // smaller than the picture: all of it shows, reduced
  XSync(display_, False);
  ASSERT_TRUE(NextFrame(window, {1, 114, 58, 2})) << "the picture did not follow the window's size";

  XDestroyWindow(display_, window);
  XSync(display_, False);
  EXPECT_EQ(program.Wait(2s), std::optional<int>(0));
  EXPECT_EQ(program.Errors(), "");
}

// The window's owner sizes it away and back between two ticks, as a preview
// pane being dragged does: each time the window's pixels are made again.
TEST_F(GivenWindow, ResizedAwayAndBackBetweenTicksItGoesOnAndFollowsTheLastSize) {
  const Window window = CreateWindow(kWidth, kHeight);
  xsession::Process program(Program({"--window-id", std::to_string(window)}), server_->name());
  ASSERT_TRUE(NextFrame(window, {1, 0, 0})) << program.Errors();
  for (int round = 0; round < 60; ++round) {
    XResizeWindow(display_, window, 400, 400);
    XResizeWindow(display_, window, kWidth, kHeight);
    XSync(display_, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(17 + round % 7 * 5));  // at every phase of the timer
  }
  ASSERT_EQ(program.Wait(0s), std::nullopt) << "the program ended: " << program.Errors();
  ASSERT_TRUE(NextFrame(window, {1, 0, 0})) << "no tree after the resizes";

  XResizeWindow(display_, window, 2 * kWidth, 2 * kHeight);
  XSync(display_, False);
  ASSERT_TRUE(NextFrame(window, {2, 0, 0}));
  const auto shown = xsession::Capture(display_, window, 2 * kWidth, 2 * kHeight);
  EXPECT_GT(pixels::CountTreePixels(*shown), 1000);
  EXPECT_EQ(pixels::PixelsUnlike(*shown, *pixels::AsWholeBlocks(*shown, {2, 0, 0})), 0);
  program.Signal(SIGTERM);
  EXPECT_EQ(program.Wait(1s), std::optional<int>(0));
  EXPECT_EQ(program.Errors(), "");
}

TEST_F(GivenWindow, AWindowThatIsNotThereIsAnError) {
  const Window window = CreateWindow(10, 10);
  XDestroyWindow(display_, window);
  XSync(display_, False);
  xsession::Process program(Program({"--window-id", std::to_string(window)}), server_->name());
  EXPECT_EQ(program.Wait(2s), std::optional<int>(1));
  char line[80];
  std::snprintf(line, sizeof line, "Fractal Tree: there is no window 0x%lx to draw into\n", window);
  EXPECT_EQ(program.Errors(), line);
}

}  // namespace
