// The Windows program under Wine, as Windows runs it, under an X server of
// the test's own.

#include <signal.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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
namespace fs = std::filesystem;

constexpr int kScreenWidth = xsession::kScreenWidth;
constexpr int kScreenHeight = xsession::kScreenHeight;
constexpr int kWidth = pixels::kPictureWidth;
constexpr int kHeight = pixels::kPictureHeight;
constexpr const char* kCaption = "Fractal Tree";

// The Windows program as Windows runs it: at a display's DPI, and as a
// screensaver, full screen, in the settings' preview, and for its settings.
class OnWindows : public XvfbTest {
 protected:
  void SetUp() override {
    if (!UnderWine()) GTEST_SKIP() << "only the Windows program runs as Windows runs it";
    XvfbTest::SetUp();
  }

  // Waits for the window with the title given, as Wine's window manager stand-in.
  Window WindowTitled(const std::string& title) {
    const Window window = xsession::FindWindow(display_, title, 20s);
    if (window) AcknowledgeForWine(display_, window);
    return window;
  }

  // Waits for the first frame, placed as given, then counts its wrong pixels.
  int FirstFrameWrongPixels(Window window, const runtime::Placement& placement) {
    xsession::FrameWatcher watcher(display_, window, placement.scale, placement.left, placement.top,
                                   placement.reduction);
    if (!watcher.Next(Steady::now() + 10s)) return -1;
    return PixelsUnlikeTheFirstFrame(display_, window, placement);
  }

  // Runs a Windows program of the build's own, or a tool, to its end.
  int RunToEnd(const std::vector<std::string>& argv) {
    xsession::Process run(argv, server_->name());
    return run.Wait(60s).value_or(-1);
  }
};

TEST_F(OnWindows, AHighDpiDisplayShowsTheWindowAtItsWholeScale) {
  const auto logPixels = [&](const char* dpi) {
    return RunToEnd(
        {"wine", "reg", "add", "HKCU\\Control Panel\\Desktop", "/v", "LogPixels", "/t", "REG_DWORD", "/d", dpi, "/f"});
  };
  ASSERT_EQ(logPixels("192"), 0);
  xsession::Process program(Program(), server_->name());
  const Window window = WindowTitled(kCaption);
  ASSERT_NE(window, 0u) << program.Errors();
  XWindowAttributes attributes;
  XGetWindowAttributes(display_, window, &attributes);
  EXPECT_EQ(attributes.width, 2 * kWidth);
  EXPECT_EQ(attributes.height, 2 * kHeight);
  EXPECT_EQ(FirstFrameWrongPixels(window, {2, 0, 0}), 0);
  program.Signal(SIGTERM);
  program.Wait(EndsWithin());
  EXPECT_EQ(logPixels("96"), 0);
}

TEST_F(OnWindows, FullScreenShowsTheWholeScaleFirstFrameAndEndsOnAKeyOrTheMouse) {
  if (!xsession::OnPath("xdotool")) GTEST_SKIP() << "xdotool is not installed, so no key can be pressed";
  // The pointer's first place is where it is first seen, not a move of it.
  const std::vector<std::vector<std::vector<std::string>>> touches = {
      {{"xdotool", "key", "a"}},
      {{"xdotool", "mousemove", "500", "400"}, {"xdotool", "mousemove", "100", "100"}},
  };
  for (const auto& touch : touches) {
    SCOPED_TRACE(touch.front()[1]);
    xsession::Process program(Program({"/s"}), server_->name());
    const Window window = WindowTitled(kCaption);
    ASSERT_NE(window, 0u) << program.Errors();
    XWindowAttributes attributes;
    XGetWindowAttributes(display_, window, &attributes);
    EXPECT_EQ(attributes.width, kScreenWidth);
    EXPECT_EQ(attributes.height, kScreenHeight);
    EXPECT_EQ(FirstFrameWrongPixels(window, runtime::Fit(kWidth, kHeight, kScreenWidth, kScreenHeight)), 0);
    for (const auto& step : touch) {
      EXPECT_EQ(RunToEnd(step), 0);
      std::this_thread::sleep_for(300ms);
    }
    EXPECT_EQ(program.Wait(EndsWithin() + 1s), std::optional<int>(0));
  }
}

TEST_F(OnWindows, PreviewDrawsTheReducedTreeIntoTheWindowGivenAndEndsWithIt) {
  const char* standIn = std::getenv("FRACTAL_TREE_PREVIEW_STAND_IN");
  if (!standIn) GTEST_SKIP() << "FRACTAL_TREE_PREVIEW_STAND_IN names no stand-in for the preview";
  xsession::Process dialog({"wine", standIn}, server_->name());
  const Window preview = WindowTitled("Preview stand-in");
  ASSERT_NE(preview, 0u) << dialog.Errors();
  std::string handle = dialog.Errors();
  for (int i = 0; i < 100 && handle.find('\n') == std::string::npos; ++i) {
    std::this_thread::sleep_for(50ms);
    handle += dialog.Errors();
  }
  ASSERT_NE(handle.find('\n'), std::string::npos) << "the stand-in told no handle";
  // Wine ends the stand-in's line as Windows does, with a carriage return.
  xsession::Process program(Program({"/p", handle.substr(0, handle.find_first_of("\r\n"))}), server_->name());
  // The stand-in paints itself white as it likes: the tree, reduced four times
  // and centred, shows again at the next tick.
  const runtime::Placement reduced = runtime::Fit(kWidth, kHeight, 152, 112);
  xsession::FrameWatcher watcher(display_, preview, 1, reduced.left, reduced.top, reduced.reduction);
  ASSERT_TRUE(watcher.Next(Steady::now() + 10s)) << program.Errors();
  std::this_thread::sleep_for(300ms);
  const auto shown = xsession::Capture(display_, preview, 152, 112);
  EXPECT_GE(pixels::CountTreePixels(*shown), 300 / 4) << "not the whole trunk, reduced";
  AskToClose(display_, preview);
  EXPECT_EQ(dialog.Wait(5s), std::optional<int>(0));
  EXPECT_EQ(program.Wait(EndsWithin() + 1s), std::optional<int>(0)) << program.Errors();
}

// The installer as a Windows user runs it, quietly: the program, its texts,
// the screensaver where Screen Saver Settings finds it, a Start menu
// shortcut and an entry in Apps & features with the program's icon; the
// program installed shows its first frame; removing it leaves nothing.
TEST_F(OnWindows, InstallerPutsEverythingInPlaceAndRemovingItLeavesNothing) {
  const char* installer = std::getenv("FRACTAL_TREE_INSTALLER");
  const char* prefix = std::getenv("WINEPREFIX");
  if (!installer || !*installer || !prefix) GTEST_SKIP() << "FRACTAL_TREE_INSTALLER names no installer";
  const fs::path drive = fs::path(prefix) / "drive_c";
  const fs::path folder = drive / "Program Files" / "Fractal Tree";
  const fs::path listing = fs::path(testing::TempDir()) / "uninstall.txt";
  // What the installer made that is there now.
  const auto made = [&] {
    std::vector<std::string> found;
    for (const fs::path& file : {folder / "fractal-tree.exe", folder / "README.txt", folder / "LICENSE.txt",
                                 drive / "windows" / "system32" / "fractal-tree.scr"}) {
      if (fs::exists(file)) found.push_back(file.filename().string());
    }
    for (const auto& entry : fs::recursive_directory_iterator(drive, fs::directory_options::skip_permission_denied)) {
      const std::string name = entry.path().filename().string();
      if (name == "Fractal Tree.lnk" || name == "fractal_tree.ico") found.push_back(name);
    }
    RunToEnd({"sh", "-c",
              "wine reg query 'HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall' /s >'" +
                  listing.string() + "'"});
    std::ifstream text(listing);
    for (std::string line; std::getline(text, line);) {
      for (const char* value :
           {"DisplayName    REG_SZ    Fractal Tree", "Publisher    REG_SZ    The Fractal Tree developers",
            "DisplayVersion    REG_SZ    " FRACTAL_TREE_VERSION}) {
        if (line.find(value) != std::string::npos) found.emplace_back(value);
      }
    }
    return found;
  };
  ASSERT_EQ(made(), std::vector<std::string>{}) << "installed before the test";

  ASSERT_EQ(RunToEnd({"wine", "msiexec", "/i", installer, "/qn"}), 0);
  EXPECT_EQ(made().size(), 9u) << ::testing::PrintToString(made());
  xsession::Process program({"wine", (folder / "fractal-tree.exe").string()}, server_->name());
  const Window window = WindowTitled(kCaption);
  ASSERT_NE(window, 0u) << program.Errors();
  EXPECT_EQ(FirstFrameWrongPixels(window, {1, 0, 0}), 0);
  program.Signal(SIGTERM);
  program.Wait(EndsWithin());

  ASSERT_EQ(RunToEnd({"wine", "msiexec", "/x", installer, "/qn"}), 0);
  EXPECT_EQ(made(), std::vector<std::string>{});
}

TEST_F(OnWindows, SettingsTellThatThereAreNone) {
  xsession::Process program(Program({"/c"}), server_->name());
  const Window box = WindowTitled(kCaption);
  ASSERT_NE(box, 0u) << program.Errors();
  AskToClose(display_, box);
  EXPECT_EQ(program.Wait(5s), std::optional<int>(0));
}

TEST_F(OnWindows, AFatalErrorIsShownInAMessageBox) {
  xsession::Process program(Program(), server_->name(), {"SDL_VIDEODRIVER=none"});
  const Window box = WindowTitled(kCaption);
  ASSERT_NE(box, 0u) << "no message box; " << program.Errors();
  XWindowAttributes attributes;
  XGetWindowAttributes(display_, box, &attributes);
  EXPECT_NE(attributes.width, kWidth) << "the program's own window, not a message box";
  AskToClose(display_, box);
  EXPECT_EQ(program.Wait(5s), std::optional<int>(1));
  EXPECT_NE(program.Errors().find("Fractal Tree: no display to show the window on: "), std::string::npos);
}

}  // namespace
