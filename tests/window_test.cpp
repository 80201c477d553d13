// The real program in a real window, under an X server of the test's own:
// what every build's program shows in its own window.

#include <X11/Xatom.h>
#include <signal.h>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host/software_surface.h"
#include "testing/pixels.h"
#include "testing/program_under_test.h"
#include "testing/x_capture.h"
#include "testing/x_session.h"
#include "testing/xvfb_test.h"

namespace {

using namespace std::chrono_literals;
using namespace under_test;
using Steady = std::chrono::steady_clock;

constexpr int kScreenWidth = xsession::kScreenWidth;
constexpr int kScreenHeight = xsession::kScreenHeight;
constexpr int kWidth = pixels::kPictureWidth;
constexpr int kHeight = pixels::kPictureHeight;
constexpr const char* kCaption = "Fractal Tree";

class RealWindow : public XvfbTest {
 protected:
  void SetUp() override {
    XvfbTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    program_.emplace(Program(), server_->name());
    window_ = xsession::FindWindow(display_, kCaption, 20s);
    ASSERT_NE(window_, 0u) << "no window titled " << kCaption << "; " << program_->Errors();
    AcknowledgeForWine(display_, window_);
  }

  void TearDown() override {
    program_.reset();
    XvfbTest::TearDown();
  }

  std::vector<long> Property(const char* name) { return xsession::Property(display_, window_, name); }

  long AtomOf(const char* name) { return static_cast<long>(XInternAtom(display_, name, False)); }

  std::unique_ptr<host::SoftwareSurface> Capture() { return xsession::Capture(display_, window_, kWidth, kHeight); }

  std::optional<xsession::Process> program_;
  Window window_ = 0;
};

TEST_F(RealWindow, HasItsFixedDialogSettingsAndIsCentred) {
  XWindowAttributes attributes;
  XGetWindowAttributes(display_, window_, &attributes);
  EXPECT_EQ(attributes.width, kWidth);
  EXPECT_EQ(attributes.height, kHeight);

  int x, y;
  Window child;
  XTranslateCoordinates(display_, window_, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
  EXPECT_EQ(x, (kScreenWidth - kWidth) / 2);
  EXPECT_EQ(y, (kScreenHeight - kHeight) / 2);

  XSizeHints hints;
  long supplied;
  ASSERT_TRUE(XGetWMNormalHints(display_, window_, &hints, &supplied));
  EXPECT_TRUE((hints.flags & PMinSize) && (hints.flags & PMaxSize));
  EXPECT_EQ(hints.min_width, kWidth);
  EXPECT_EQ(hints.max_width, kWidth);
  EXPECT_EQ(hints.min_height, kHeight);
  EXPECT_EQ(hints.max_height, kHeight);

  constexpr long kFunctionsGiven = 1, kMove = 4, kClose = 32;
  const std::vector<long> motif = Property("_MOTIF_WM_HINTS");
  ASSERT_GE(motif.size(), 2u);
  EXPECT_TRUE(motif[0] & kFunctionsGiven);
  EXPECT_EQ(motif[1], kMove | kClose) << "move and close only";

  const std::vector<long> state = Property("_NET_WM_STATE");
  EXPECT_NE(std::find(state.begin(), state.end(), AtomOf("_NET_WM_STATE_SKIP_TASKBAR")), state.end());
  // A normal window: a window manager may put a dialog without an owner in
  // the taskbar. Wine types a window with a dialog's frame itself.
  EXPECT_EQ(Property("_NET_WM_WINDOW_TYPE"),
            std::vector<long>{AtomOf(UnderWine() ? "_NET_WM_WINDOW_TYPE_DIALOG" : "_NET_WM_WINDOW_TYPE_NORMAL")});
  EXPECT_FALSE(Property("_NET_WM_ICON").empty());
}

TEST_F(RealWindow, ShowsTheSwayingTreeInItsPalette) {
  std::this_thread::sleep_for(1s);
  const auto first = Capture();
  EXPECT_GT(pixels::CountTreePixels(*first), 1000);

  std::this_thread::sleep_for(500ms);
  EXPECT_NE(pixels::All(*Capture()), pixels::All(*first)) << "the tree does not move";
}

TEST_F(RealWindow, ClosingTheWindowEndsTheProgramWithStatusZero) {
  AskToClose(display_, window_);
  EXPECT_EQ(program_->Wait(EndsWithin()), std::optional<int>(0));
  EXPECT_EQ(program_->Errors(), "");
}

// What the program for this machine does as a process and while unseen;
// the Windows program under Wine and another architecture's under an
// emulator are judged by the window tests above.
class NativeWindow : public RealWindow {
 protected:
  void SetUp() override {
    if (!Native()) GTEST_SKIP() << "only this build's own program runs natively";
    RealWindow::SetUp();
  }
};

TEST_F(NativeWindow, SignalsToStopEndTheProgramWithinASecond) {
  for (int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    xsession::Process program(Program(), server_->name());
    std::this_thread::sleep_for(300ms);
    program.Signal(signal);
    EXPECT_EQ(program.Wait(1s), std::optional<int>(0));
  }
}

TEST_F(NativeWindow, LosingTheDisplayEndsTheProgramWithOneLine) {
  XCloseDisplay(display_);
  display_ = nullptr;
  server_->Stop();
  const std::optional<int> status = program_->Wait(2s);
  ASSERT_TRUE(status.has_value()) << "the program did not end";
  EXPECT_EQ(*status, 1);
  EXPECT_EQ(program_->Errors(), "Fractal Tree: lost the connection to the display\n");
}

TEST_F(NativeWindow, UncoveredWindowShowsItsPictureAgainAtOnce) {
  xsession::FrameWatcher watcher(display_, window_);
  int x, y;
  Window child;
  XTranslateCoordinates(display_, window_, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
  XSetWindowAttributes white{};
  white.background_pixel = WhitePixel(display_, DefaultScreen(display_));
  white.override_redirect = True;
  // Each uncovering comes 110 to 134 ms after the frame seen last; waiting
  // for the next tick instead takes some 55 ms a trial then. The middle of
  // the trials is judged, since a virtual machine now and then wakes a
  // process tens of milliseconds late.
  constexpr int kTrials = 7;
  std::vector<Steady::duration> waits;
  for (int trial = 0; trial < kTrials; ++trial) {
    const Window cover = XCreateWindow(display_, DefaultRootWindow(display_), x, y, kWidth, kHeight, 0, CopyFromParent,
                                       InputOutput, CopyFromParent, CWBackPixel | CWOverrideRedirect, &white);
    XMapRaised(display_, cover);
    XSync(display_, False);
    std::this_thread::sleep_for(110ms + trial * 4ms);
    while (watcher.Next(Steady::now())) {
    }
    const auto uncovered = Steady::now();
    XDestroyWindow(display_, cover);
    XSync(display_, False);
    const auto shown = watcher.Next(uncovered + 1s);
    ASSERT_TRUE(shown.has_value()) << "the window stayed blank";
    waits.push_back(*shown - uncovered);
  }
  std::nth_element(waits.begin(), waits.begin() + kTrials / 2, waits.end());
  EXPECT_LT(waits[kTrials / 2], 30ms);
}

TEST_F(NativeWindow, RestsWhileUnseenAndOnceSeenAgainShowsThePresentPicture) {
  xsession::FrameWatcher watcher(display_, window_);
  ASSERT_TRUE(watcher.Next(Steady::now() + 1s));
  const auto before = Capture();
  XUnmapWindow(display_, window_);
  XSync(display_, False);
  std::this_thread::sleep_for(200ms);
  const double cpu = xsession::CpuSeconds(program_->pid());
  std::this_thread::sleep_for(2s);
  // Shown, two seconds of ticks take some 5 ms here.
  EXPECT_LT(xsession::CpuSeconds(program_->pid()) - cpu, 0.001) << "the program works while unseen";

  XMapWindow(display_, window_);
  XSync(display_, False);
  const auto mapped = Steady::now();
  ASSERT_TRUE(watcher.Next(mapped + 1s)) << "the last frame was not shown again";
  const auto tick = watcher.Next(mapped + 1s);
  ASSERT_TRUE(tick.has_value());
  EXPECT_LT(*tick - mapped, 150ms);
  EXPECT_NE(pixels::All(*Capture()), pixels::All(*before)) << "the tree did not move on while unseen";
}
// A screen the program shows its window on.
struct Screen {
  const char* name;
  const char* xvfb;       // Xvfb's screen: width x height x depth
  const char* resources;  // the desktop's resource database, if any
  std::vector<std::string> environment, arguments;
  int scale;       // the window's expected enlargement
  bool onWindows;  // the Windows program is shown so too
};

void PrintTo(const Screen& screen, std::ostream* out) { *out << screen.name; }

class Screens : public ::testing::TestWithParam<Screen> {};

// The first frame is one vertical line, the same on every screen: each pixel
// of the unscaled picture an s x s block of the window's pixels.
TEST_P(Screens, FirstFrameIsTheUnscaledOneEnlargedExactly) {
  if (!xsession::OnPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed, so no real window can be shown";
  const Screen& c = GetParam();
  if (UnderWine() && !c.onWindows) GTEST_SKIP() << "a screen of X settings that Windows programs do not read";

  xsession::XServer server(c.xvfb);
  Display* display = XOpenDisplay(server.name().c_str());
  ASSERT_NE(display, nullptr) << "Xvfb did not start";
  const Window root = DefaultRootWindow(display);
  if (c.resources) {
    XChangeProperty(display, root, XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(c.resources), static_cast<int>(strlen(c.resources)));
  }
  xsession::Process program(Program(c.arguments), server.name(), c.environment);
  const Window window = xsession::FindWindow(display, kCaption, 20s);
  ASSERT_NE(window, 0u) << program.Errors();
  xsession::FrameWatcher watcher(display, window, c.scale);
  ASSERT_TRUE(watcher.Next(Steady::now() + 2s)) << "no frame shown";

  XWindowAttributes attributes;
  XGetWindowAttributes(display, window, &attributes);
  ASSERT_EQ(attributes.width, kWidth * c.scale);
  ASSERT_EQ(attributes.height, kHeight * c.scale);
  EXPECT_EQ(PixelsUnlikeTheFirstFrame(display, window, {c.scale, 0, 0}), 0);
  XCloseDisplay(display);
}

const char* kLargeScreen = "1280x1152x24";
INSTANTIATE_TEST_SUITE_P(
    EveryScreen, Screens,
    ::testing::Values(Screen{"Unscaled", kLargeScreen, nullptr, {}, {}, 1, true},
                      Screen{"XftDpi192", kLargeScreen, "Xft.dpi:\t192\n", {}, {}, 2, false},
                      Screen{
                          "XftDpi120RoundsDownAndWins", kLargeScreen, "Xft.dpi:\t120\n", {"GDK_SCALE=2"}, {}, 1, false},
                      Screen{"GdkScale2", kLargeScreen, nullptr, {"GDK_SCALE=2"}, {}, 2, false},
                      Screen{"ScaleOption3Overrides", kLargeScreen, "Xft.dpi:\t192\n", {}, {"--scale", "3"}, 3, false},
                      Screen{"TenBitsAChannel", "1024x768x30", nullptr, {}, {}, 1, false},
                      Screen{"SixteenBits", "1024x768x16", nullptr, {}, {}, 1, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NoDisplay, ProgramReportsOneLineAndFails) {
  xsession::Process program(Program(), std::nullopt);
  const std::optional<int> status = program.Wait(5s);
  ASSERT_TRUE(status.has_value()) << "the program did not end";
  EXPECT_NE(*status, 0);
  const std::string errors = program.Errors();
  EXPECT_EQ(errors.rfind("Fractal Tree: ", 0), 0u) << errors;
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
}

}  // namespace
