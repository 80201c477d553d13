// The real program on Wayland, under compositors with a headless output of
// the test's own: cage, which shows one window maximized, sway, which tiles,
// Weston without input devices, and GNOME's mutter, which draws no frames
// for its clients, nested in an X server; grim and the X server take the
// screenshots.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "host/sdl/png.h"
#include "runtime/scale.h"
#include "testing/compositor.h"
#include "testing/pixels.h"
#include "testing/unprivileged.h"
#include "testing/x_capture.h"
#include "testing/x_session.h"

namespace {

using namespace std::chrono_literals;

// Why a compositor cannot be run here, or empty.
std::string Missing(const std::vector<const char*>& tools) {
  for (const char* tool : tools) {
    if (!xsession::OnPath(tool)) return std::string(tool) + " is not installed, so that compositor cannot be run";
  }
  return "";
}

// Runs under cage, which runs an X server beside it. Starts the program
// three times: asked to use Wayland, finding no X display, and choosing
// itself with both there (its Wayland record kept); takes two screenshots of
// each half a second apart, then ends it with SIGTERM and keeps its exit
// status.
constexpr const char* kCageScript = R"sh(#!/bin/sh
cd "$(dirname "$0")"
show() {
  name=$1
  shift
  env "$@" ./fractal-tree 2>"$name.errors" &
  program=$!
  sleep 1
  grim "$name-1.png"
  sleep 0.5
  grim "$name-2.png"
  kill -TERM $program
  wait $program
  echo $? >"$name.status"
}
show asked SDL_VIDEODRIVER=wayland
show found -u DISPLAY
[ -n "$DISPLAY" ] && show chosen WAYLAND_DEBUG=1
./fractal-tree --root 2>root.errors
echo $? >root.status
)sh";

TEST(Wayland, ShowsTheSwayingTreeQuietlyAndEndsWithZeroOnSigterm) {
  if (const std::string missing = Missing({"cage", "grim", "Xwayland"}); !missing.empty()) GTEST_SKIP() << missing;
  unprivileged::Folder folder(FRACTAL_TREE_PROGRAM);
  folder.Script("show.sh", kCageScript);
  xsession::Process cage(
      folder.Command(unprivileged::kHeadlessCompositor, {"cage", "--", (folder.path() / "show.sh").string()}),
      std::nullopt);
  ASSERT_EQ(cage.Wait(30s), std::optional<int>(0)) << cage.Errors();

  // cage has no layer shell.
  EXPECT_EQ(folder.Read("root.status"), "1\n");
  EXPECT_EQ(folder.Read("root.errors"),
            "Fractal Tree: the Wayland compositor has no layer shell, on which --root and --background are shown\n");
  for (const std::string run : {"asked", "found", "chosen"}) {
    SCOPED_TRACE(run);
    EXPECT_EQ(folder.Read(run + ".status"), "0\n");
    if (run == "chosen") {
      EXPECT_NE(folder.Read(run + ".errors").find("xdg_toplevel@"), std::string::npos) << "not a Wayland window";
    } else {
      EXPECT_EQ(folder.Read(run + ".errors"), "") << "a normal run prints nothing";
    }
    const auto first = host::sdl::LoadPng((folder.path() / (run + "-1.png")).string());
    const auto second = host::sdl::LoadPng((folder.path() / (run + "-2.png")).string());
    EXPECT_GT(pixels::CountTreePixels(*first), 1000);
    EXPECT_NE(pixels::All(*first), pixels::All(*second)) << "the tree does not move";
  }
}

// Runs under sway. Starts the program, stops it as soon as sway tells of its
// window, which it does when the first frame is shown, and takes a screenshot and
// sway's tree of windows; then lets it go on and ends it as END says: with
// SIGTERM, or by killing sway under it, timing how long it takes to notice.
constexpr const char* kSwayScript = R"sh(#!/bin/sh
cd "$(dirname "$0")"
swaymsg -t subscribe '["window"]' >/dev/null &
mapped=$!
sleep 0.2
SDL_VIDEODRIVER=wayland ./fractal-tree 2>errors &
program=$!
wait $mapped
kill -STOP $program
sleep 1
grim first.png
swaymsg -t get_tree >tree.json
kill -CONT $program
sleep 0.3
start=$(date +%s%N)
# This sway alone, by the id its socket is named with: sway-ipc.UID.PID.sock
sway=${SWAYSOCK%.sock}
if [ "$END" = lose ]; then kill -KILL "${sway##*.}"; else kill -TERM $program; fi
wait $program
echo $? >status.part
echo $((($(date +%s%N) - start) / 1000000)) >milliseconds
mv status.part status
[ "$END" = lose ] || swaymsg exit
)sh";

// A compositor with no input devices, as a display-only kiosk has, offers
// no seat; one without a frame of its own for windows has the program draw
// its frame with libdecor. The program needs no input: it shows there, and
// ends quietly when asked.
TEST(Weston, WithoutASeatOrFramesOfItsOwnTheProgramShowsInAFrameOfItsOwn) {
  if (const std::string missing = Missing({"weston"}); !missing.empty()) GTEST_SKIP() << missing;
  unprivileged::Folder folder(FRACTAL_TREE_PROGRAM);
  const std::string program = (folder.path() / "fractal-tree").string();
  xsession::Process weston(
      folder.Command({}, {"weston", "--backend=headless-backend.so", "--socket=wayland-1", "--idle-time=0"}),
      std::nullopt);
  ASSERT_TRUE(folder.SocketAppears("wayland-1")) << weston.Errors();

  xsession::Process shown(folder.Command({"WAYLAND_DISPLAY=wayland-1", "WAYLAND_DEBUG=1"}, {program}), std::nullopt);
  std::this_thread::sleep_for(1500ms);
  ASSERT_EQ(shown.Wait(0s), std::nullopt) << shown.Errors();
  shown.Signal(SIGTERM);
  EXPECT_EQ(shown.Wait(1s), std::optional<int>(0));
  const std::string record = shown.Errors();
  EXPECT_NE(record.find("xdg_toplevel@"), std::string::npos) << "not a Wayland window";
  EXPECT_NE(record.find("wl_subcompositor"), std::string::npos) << "no frame of the program's own";
  EXPECT_NE(record.find("wl_surface@3.attach"), std::string::npos) << "nothing shown";
}

struct SwayRun {
  const char* name;
  const char* outputScale;        // of sway's output
  int windowWidth, windowHeight;  // in the desktop's units
  int scale;                      // of the picture in the window's pixels
  // Whether the compositor shows the window's pixels one to one: at 1.75,
  // sway centres the window half a pixel of the screen off, and blends.
  bool wholePixels;
  const char* end;  // "term" or "lose"
  int status;
  const char* errors;
};

// The program the tests run: this build's, or the one FRACTAL_TREE_UNDER_TEST
// names in the system the tests' programs run in.
std::string ProgramFile() {
  const char* chosen = std::getenv("FRACTAL_TREE_UNDER_TEST");
  return chosen ? xsession::InSystem(chosen) : FRACTAL_TREE_PROGRAM;
}

void PrintTo(const SwayRun& run, std::ostream* out) { *out << run.name; }

class Sway : public ::testing::TestWithParam<SwayRun> {};

// On every scale the window floats at a fixed size, a whole number of the
// screen's pixels, and shows the first frame at the whole scale nearest the
// screen's (1.25 rounds to 1, 1.5 to 2, as on X11), one pixel of the window
// to one of the screen.
TEST_P(Sway, WindowFloatsAndShowsTheFirstFrameAtAWholeScale) {
  if (const std::string missing = Missing({"sway", "swaymsg", "grim"}); !missing.empty()) GTEST_SKIP() << missing;
  const SwayRun& run = GetParam();
  unprivileged::Folder folder(ProgramFile());
  folder.Script("show.sh", kSwayScript);
  std::ofstream(folder.path() / "config")
      << "output HEADLESS-1 resolution 1920x1080 scale " << run.outputScale << "\nxwayland disable\nexec "
      << (folder.path() / "show.sh").string() << "\n";
  std::vector<std::string> environment = unprivileged::kHeadlessCompositor;
  environment.push_back(std::string("END=") + run.end);
  xsession::Process sway(folder.Command(environment, {"sway", "-c", (folder.path() / "config").string()}),
                         std::nullopt);
  sway.Wait(30s);
  for (int i = 0; i < 100 && folder.Read("status").empty(); ++i) std::this_thread::sleep_for(50ms);

  ASSERT_EQ(folder.Read("status"), std::to_string(run.status) + "\n") << folder.Read("errors") << sway.Errors();
  EXPECT_EQ(folder.Read("errors"), run.errors);
  EXPECT_LT(std::stoi(folder.Read("milliseconds")), 2000);

  const std::string tree = folder.Read("tree.json");
  EXPECT_NE(tree.find("\"type\": \"floating_con\""), std::string::npos) << "the window is tiled";
  EXPECT_EQ(tree.find("\"inhibit_idle\": true"), std::string::npos) << "the window keeps the desktop from idling";
  const std::regex size("\"window_rect\": \\{\\s*\"x\": \\d+,\\s*\"y\": \\d+,\\s*\"width\": " +
                        std::to_string(run.windowWidth) + ",\\s*\"height\": " + std::to_string(run.windowHeight));
  EXPECT_TRUE(std::regex_search(tree, size)) << tree;

  const auto shot = host::sdl::LoadPng((folder.path() / "first.png").string());
  // Where the compositor shows the window's pixels scaled, the picture shows
  // as large as its scale makes it, never reduced: the trunk, the same in
  // every frame, is 71 picture pixels long and one wide.
  const int trunk = 71 * run.scale * run.scale;
  EXPECT_NEAR(pixels::Count(*shot, {0, 128, 1}), trunk, trunk * 0.1);
  if (!run.wholePixels) return;
  const auto expected =
      pixels::FirstFrameShown(pixels::kPictureWidth * run.scale, pixels::kPictureHeight * run.scale, {run.scale, 0, 0});
  const auto [shotX, shotY] = pixels::FirstTreePixel(*shot);
  const auto [treeX, treeY] = pixels::FirstTreePixel(*expected);
  EXPECT_EQ(pixels::PixelsUnlike(*shot, *expected, shotX - treeX, shotY - treeY), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Scales, Sway,
    ::testing::Values(SwayRun{"Scale1", "1", pixels::kPictureWidth, pixels::kPictureHeight, 1, true, "term", 0, ""},
                      SwayRun{"Scale2LosingSway", "2", pixels::kPictureWidth, pixels::kPictureHeight, 2, true, "lose",
                              1, "Fractal Tree: lost the connection to the display\n"},
                      SwayRun{"Scale1Point25", "1.25", 276, 296, 1, true, "term", 0, ""},
                      SwayRun{"Scale1Point5", "1.5", 456, 488, 2, true, "term", 0, ""},
                      SwayRun{"Scale1Point75", "1.75", 392, 420, 2, false, "term", 0, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Runs under sway. Shows the program, then switches to another workspace,
// where its window cannot be seen, and counts the program's processor time
// there in nanoseconds; comes back, then closes the window as the close
// box does, and keeps the exit status.
constexpr const char* kHiddenScript = R"sh(#!/bin/sh
cd "$(dirname "$0")"
cpu() { for task in /proc/$program/task/*; do cut -d' ' -f1 "$task/schedstat"; done | paste -sd+ | bc; }
swaymsg -t subscribe '["window"]' >/dev/null &
mapped=$!
sleep 0.2
./fractal-tree 2>errors &
program=$!
wait $mapped
sleep 0.5
swaymsg workspace 2 >/dev/null
sleep 0.5
before=$(cpu)
sleep 2
echo $(($(cpu) - before)) >hidden
swaymsg workspace 1 >/dev/null
sleep 0.5
swaymsg '[app_id="fractal-tree"]' kill >/dev/null
wait $program
echo $? >status.part
mv status.part status
swaymsg exit
)sh";

// On a workspace not shown, the window gets no word that its frames are
// shown, and the program rests; the close box ends it with status 0.
TEST(Sway, HiddenTheProgramRestsAndClosedItEndsWithZero) {
  if (const std::string missing = Missing({"sway", "swaymsg", "bc"}); !missing.empty()) GTEST_SKIP() << missing;
  unprivileged::Folder folder(FRACTAL_TREE_PROGRAM);
  folder.Script("show.sh", kHiddenScript);
  std::ofstream(folder.path() / "config") << "output HEADLESS-1 resolution 1920x1080\nxwayland disable\nexec "
                                          << (folder.path() / "show.sh").string() << "\n";
  xsession::Process sway(
      folder.Command(unprivileged::kHeadlessCompositor, {"sway", "-c", (folder.path() / "config").string()}),
      std::nullopt);
  sway.Wait(30s);
  ASSERT_EQ(folder.Read("status"), "0\n") << folder.Read("errors") << sway.Errors();
  EXPECT_EQ(folder.Read("errors"), "");
  // Shown, two seconds of ticks take some 5 ms here.
  EXPECT_LT(std::stod(folder.Read("hidden")), 1e6) << "nanoseconds of work while unseen";
}

// Runs under sway with a second output of twice the scale: starts the
// program with MODE (--root or --background) and takes a screenshot of
// each output; adds a third output and takes its screenshot, takes the
// second away; then types a key, tells whether the program goes on, ends it
// with SIGTERM if so, and keeps the exit status.
constexpr const char* kLayersScript = R"sh(#!/bin/sh
cd "$(dirname "$0")"
swaymsg create_output >/dev/null
swaymsg output HEADLESS-2 resolution 3840x2160 scale 2 >/dev/null
sleep 0.5
./fractal-tree "$MODE" 2>errors &
program=$!
sleep 1.5
grim -o HEADLESS-1 one.png
grim -o HEADLESS-2 two.png
swaymsg create_output >/dev/null
sleep 1
grim -o HEADLESS-3 three.png
swaymsg output HEADLESS-2 disable >/dev/null
sleep 0.5
kill -0 $program && echo yes >running
wtype -s 300 -k space
sleep 0.7
kill -0 $program 2>/dev/null && echo yes >afterKey
kill -TERM $program 2>/dev/null
wait $program
echo $? >status.part
mv status.part status
swaymsg exit
)sh";

struct LayerRun {
  const char* name;
  const char* mode;
  bool endsOnKey;
};

void PrintTo(const LayerRun& run, std::ostream* out) { *out << run.name; }

class SwayLayers : public ::testing::TestWithParam<LayerRun> {};

// Every output shows the black field with the picture at the largest whole
// scale that fits its pixels, centred, in exact blocks; an output added
// gains the picture, one taken away loses it without a fault; a key ends a
// screensaver and leaves a wallpaper.
TEST_P(SwayLayers, EveryOutputShowsThePictureAtItsWholeScale) {
  if (const std::string missing = Missing({"sway", "swaymsg", "grim", "wtype"}); !missing.empty()) {
    GTEST_SKIP() << missing;
  }
  const LayerRun& run = GetParam();
  unprivileged::Folder folder(FRACTAL_TREE_PROGRAM);
  folder.Script("show.sh", kLayersScript);
  std::ofstream(folder.path() / "config") << "output HEADLESS-1 resolution 1920x1080\nxwayland disable\nexec "
                                          << (folder.path() / "show.sh").string() << "\n";
  std::vector<std::string> environment = unprivileged::kHeadlessCompositor;
  environment.push_back(std::string("MODE=") + run.mode);
  xsession::Process sway(folder.Command(environment, {"sway", "-c", (folder.path() / "config").string()}),
                         std::nullopt);
  sway.Wait(30s);
  ASSERT_EQ(folder.Read("status"), "0\n") << folder.Read("errors") << sway.Errors();
  EXPECT_EQ(folder.Read("afterKey"), run.endsOnKey ? "" : "yes\n");
  EXPECT_EQ(folder.Read("running"), "yes\n") << "an output taken away ended the program";
  EXPECT_EQ(folder.Read("errors"), "");
  for (const char* output : {"one", "two", "three"}) {
    SCOPED_TRACE(output);
    const auto shot = host::sdl::LoadPng((folder.path() / (std::string(output) + ".png")).string());
    ASSERT_TRUE(shot);
    const runtime::Placement placement =
        runtime::Fit(pixels::kPictureWidth, pixels::kPictureHeight, shot->width(), shot->height());
    EXPECT_GT(pixels::CountTreePixels(*shot), 1000);
    EXPECT_EQ(pixels::PixelsUnlike(*shot, *pixels::AsWholeBlocks(*shot, placement)), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, SwayLayers,
                         ::testing::Values(LayerRun{"Root", "--root", true},
                                           LayerRun{"Background", "--background", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// GNOME's mutter, a window of an X server of the test's own, at a whole
// scale: the window has libdecor's frame, its caption and close box, and
// shows the picture in whole blocks of the scale; --root cannot be shown.
struct MutterRun {
  const char* name;
  int scale;
};

void PrintTo(const MutterRun& run, std::ostream* out) { *out << run.name; }

class Mutter : public ::testing::TestWithParam<MutterRun> {};

TEST_P(Mutter, WindowHasItsOwnFrameAndShowsThePictureInWholeBlocks) {
  if (const std::string missing = Missing({"mutter", "dbus-run-session", "Xvfb"}); !missing.empty()) {
    GTEST_SKIP() << missing;
  }
  const MutterRun& run = GetParam();
  xsession::XServer server("1400x1100x24");
  Display* display = XOpenDisplay(server.name().c_str());
  ASSERT_NE(display, nullptr) << "Xvfb did not start";
  unprivileged::Folder folder(FRACTAL_TREE_PROGRAM);
  xsession::Process mutter(folder.Command({"DISPLAY=" + server.name(), "MUTTER_DEBUG_DUMMY_MODE_SPECS=1280x1024",
                                           "MUTTER_DEBUG_DUMMY_MONITOR_SCALES=" + std::to_string(run.scale)},
                                          {"dbus-run-session", "--", "mutter", "--nested", "--wayland", "--no-x11"}),
                           std::nullopt);
  ASSERT_TRUE(folder.SocketAppears("wayland-0")) << mutter.Errors();
  xsession::Process program(
      folder.Command({"WAYLAND_DISPLAY=wayland-0", "WAYLAND_DEBUG=1"}, {(folder.path() / "fractal-tree").string()}),
      std::nullopt);
  std::this_thread::sleep_for(2s);
  const auto shot = xsession::Capture(display, DefaultRootWindow(display), 1400, 1100);
  program.Signal(SIGTERM);
  EXPECT_EQ(program.Wait(1s), std::optional<int>(0));
  const std::string record = program.Errors();
  EXPECT_NE(record.find("wl_subcompositor"), std::string::npos) << "no frame of the program's own";
  EXPECT_NE(record.find("set_buffer_scale(" + std::to_string(run.scale) + ")"), std::string::npos);

  const auto picture = pixels::PictureByItsTrunk(*shot, run.scale);
  ASSERT_TRUE(picture);
  EXPECT_GT(pixels::CountTreePixels(*picture), 1000);
  EXPECT_EQ(pixels::PixelsUnlike(*picture, *pixels::AsWholeBlocks(*picture, {run.scale, 0, 0})), 0);
  XCloseDisplay(display);

  // mutter has no layer shell: --root says so.
  xsession::Process root(
      folder.Command({"WAYLAND_DISPLAY=wayland-0"}, {(folder.path() / "fractal-tree").string(), "--root"}),
      std::nullopt);
  EXPECT_EQ(root.Wait(5s), std::optional<int>(1));
  EXPECT_EQ(root.Errors(),
            "Fractal Tree: the Wayland compositor has no layer shell, on which --root and --background are shown\n");
}

INSTANTIATE_TEST_SUITE_P(Scales, Mutter, ::testing::Values(MutterRun{"Scale1", 1}, MutterRun{"Scale2", 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// KDE's KWin, headless, with its own frame (Breeze) and X server beside it.
// The script runs in KWin's session: the program, chosen as a Wayland client
// with DISPLAY set too; a screenshot of the screen in its device pixels; KWin's
// scripting reads the window's state and closes it with its close box; then
// --root, and its screenshot.
constexpr const char* kKWinScript = R"sh(#!/bin/sh
cd "$(dirname "$0")"
WAYLAND_DEBUG=1 ./fractal-tree 2>window.errors &
program=$!
sleep 2
python3 screenshot.py window.shot
dbus-send --session --print-reply --dest=org.kde.KWin /Scripting org.kde.kwin.Scripting.loadScript \
  string:"$PWD/close.js" string:close >/dev/null
dbus-send --session --print-reply --dest=org.kde.KWin /Scripting org.kde.kwin.Scripting.start >/dev/null
wait $program
echo $? >window.status
./fractal-tree --root 2>root.errors &
sleep 2
python3 screenshot.py root.shot
kill -TERM $!
wait $!
echo $? >root.status
)sh";

// KWin's scripting: the window's state, then its close box.
constexpr const char* kKWinClose = R"js(
for (const window of workspace.clientList()) {
  if (window.caption === "Fractal Tree") {
    print("the window: skipTaskbar=" + window.skipTaskbar + " noBorder=" + window.noBorder +
          " resizeable=" + window.resizeable);
    window.closeWindow();
  }
}
)js";

// The screen in its device pixels, through KWin's screenshot interface, as
// its width, height and stride, then its pixels of four bytes.
constexpr const char* kKWinScreenshot = R"py(
import dbus, os, sys
screenshots = dbus.Interface(dbus.SessionBus().get_object('org.kde.KWin', '/org/kde/KWin/ScreenShot2'),
                             'org.kde.KWin.ScreenShot2')
read, write = os.pipe()
told = screenshots.CaptureActiveScreen({'native-resolution': True}, dbus.types.UnixFd(write))
os.close(write)
with open(sys.argv[1], 'wb') as shot:
    shot.write(b'%d %d %d\n' % (told['width'], told['height'], told['stride']))
    while chunk := os.read(read, 1 << 20):
        shot.write(chunk)
)py";

std::unique_ptr<host::SoftwareSurface> LoadKWinShot(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  int width = 0, height = 0, stride = 0;
  file >> width >> height >> stride;
  file.get();
  std::vector<uint32_t> pixels(static_cast<size_t>(stride / 4) * static_cast<size_t>(height));
  file.read(reinterpret_cast<char*>(pixels.data()), static_cast<std::streamsize>(pixels.size() * 4));
  if (!file || width <= 0) return nullptr;
  auto shot = std::make_unique<host::SoftwareSurface>(width, height, 0);
  const runtime::raster::Image& image = shot->pixels();
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) image.pixels[y * image.stride + x] = pixels[y * (stride / 4) + x] & 0xFFFFFF;
  }
  return shot;
}

struct KWinRun {
  const char* name;
  const char* scale;  // KWin's output's
  int pictureScale;   // the window's picture's
  int rootScale;      // --root's: the largest whole one that fits
};

void PrintTo(const KWinRun& run, std::ostream* out) { *out << run.name; }

class KWin : public ::testing::TestWithParam<KWinRun> {};

// On every scale the window is a Wayland client, though an X server is there
// too; KWin frames it and keeps it out of the taskbar; it shows the picture
// in exact whole blocks; its close box ends it with status 0; --root shows
// the picture on the screen in exact whole blocks too.
TEST_P(KWin, WindowIsFramedOutOfTheTaskbarAndExactAndRootIsExact) {
  if (const std::string missing = Missing({"kwin_wayland", "Xwayland", "dbus-run-session", "dbus-send", "python3"});
      !missing.empty()) {
    GTEST_SKIP() << missing;
  }
  if (std::system("/usr/bin/python3 -c 'import dbus' 2>/dev/null") != 0)
    GTEST_SKIP() << "python3-dbus is not installed";
  const KWinRun& run = GetParam();
  unprivileged::Folder folder(FRACTAL_TREE_PROGRAM);
  folder.Script("show.sh", kKWinScript);
  std::ofstream(folder.path() / "close.js") << kKWinClose;
  std::ofstream(folder.path() / "screenshot.py") << kKWinScreenshot;
  // Debian gives KWin a file capability that a container may refuse to
  // honour; a copy has none.
  std::filesystem::copy_file("/usr/bin/kwin_wayland", folder.path() / "kwin_wayland");
  xsession::Process kwin(
      folder.Command(
          {"KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1", "QT_LOGGING_RULES=kwin_scripting=true"},
          {"dbus-run-session", "--", (folder.path() / "kwin_wayland").string(), "--virtual", "--xwayland", "--width",
           "1280", "--height", "1024", "--scale", run.scale, "--no-lockscreen", "--no-global-shortcuts",
           "--no-kactivities", "--exit-with-session", (folder.path() / "show.sh").string()}),
      std::nullopt);
  ASSERT_EQ(kwin.Wait(60s), std::optional<int>(0)) << kwin.Errors();
  const std::string log = kwin.Errors();

  EXPECT_EQ(folder.Read("window.status"), "0\n") << "the close box did not end it well";
  const std::string record = folder.Read("window.errors");
  EXPECT_NE(record.find("xdg_toplevel@"), std::string::npos) << "not a Wayland window";
  EXPECT_NE(log.find("the window: skipTaskbar=true noBorder=false resizeable=false"), std::string::npos) << log;
  for (const auto& [shotName, scale] : {std::pair{"window.shot", run.pictureScale}, {"root.shot", run.rootScale}}) {
    SCOPED_TRACE(shotName);
    const auto shot = LoadKWinShot(folder.path() / shotName);
    ASSERT_TRUE(shot) << "no screenshot";
    const auto picture = pixels::PictureByItsTrunk(*shot, scale);
    ASSERT_TRUE(picture);
    EXPECT_GT(pixels::CountTreePixels(*picture), 1000);
    EXPECT_EQ(pixels::PixelsUnlike(*picture, *pixels::AsWholeBlocks(*picture, {scale, 0, 0})), 0);
  }
  EXPECT_EQ(folder.Read("root.status"), "0\n");
  EXPECT_EQ(folder.Read("root.errors"), "");
}

// 1280 x 1024 units at each scale: 1280 x 1024, 1920 x 1536 and 2560 x 2048 pixels.
INSTANTIATE_TEST_SUITE_P(Scales, KWin,
                         ::testing::Values(KWinRun{"Scale1", "1", 1, 2}, KWinRun{"Scale1Point5", "1.5", 2, 4},
                                           KWinRun{"Scale2", "2", 2, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

// What real compositors do not do on demand, done by a compositor of the
// test's own to the real program, each row a script of it; at every commit
// the compositor composes the window again from the damage alone and checks
// it against the whole buffer.
struct CompositorRun {
  const char* name;
  // Done once the window shows its first frames; returns the exit status the
  // program must end with, if it must end.
  std::optional<int> (*script)(compositor::Compositor& compositor);
  const char* errors = "";  // what the program prints
};

void PrintTo(const CompositorRun& run, std::ostream* out) { *out << run.name; }

class OwnCompositor : public ::testing::TestWithParam<CompositorRun> {};

using compositor::Steady;

size_t CommitsSince(const compositor::Compositor& compositor, Steady::time_point since) {
  const auto& commits = compositor.commits();
  return static_cast<size_t>(std::count_if(commits.begin(), commits.end(),
                                           [&](const compositor::Commit& commit) { return commit.at >= since; }));
}

TEST_P(OwnCompositor, ShowsEveryFrameWholeFromItsDamage) {
  const CompositorRun& run = GetParam();
  unprivileged::Folder folder;
  compositor::Compositor compositor(folder.path() / "run");
  xsession::Process program({FRACTAL_TREE_PROGRAM}, std::nullopt, compositor.Environment());
  ASSERT_TRUE(compositor.RunUntil([&] { return compositor.commits().size() >= 3; }, 5s)) << program.Errors();
  const std::optional<int> status = run.script(compositor);
  if (status) {
    ASSERT_TRUE(compositor.RunUntil([&] { return program.Wait(1ms).has_value(); }, 3s)) << "the program did not end";
    EXPECT_EQ(program.Wait(1ms), status);
  } else {
    EXPECT_EQ(program.Wait(1ms), std::nullopt) << program.Errors();
  }
  EXPECT_EQ(program.Errors(), run.errors);
  for (const compositor::Commit& commit : compositor.commits()) {
    EXPECT_TRUE(commit.whole) << "a frame of " << commit.width << " x " << commit.height << " lost damage";
  }
}

INSTANTIATE_TEST_SUITE_P(Scripts, OwnCompositor,
                         ::testing::Values(
                             // Every buffer held for three seconds, over which the tree changes
                             // its shape: the frames that found none free are shown, damage and
                             // all, with the next that finds one.
                             CompositorRun{"EveryBufferHeld",
                                           [](compositor::Compositor& compositor) -> std::optional<int> {
                                             compositor.HoldBuffers(true);
                                             compositor.RunFor(3s);
                                             compositor.HoldBuffers(false);
                                             const auto released = Steady::now();
                                             compositor.RunFor(500ms);
                                             EXPECT_GE(CommitsSince(compositor, released), 3u)
                                                 << "no frame shown once buffers came back";
                                             return std::nullopt;
                                           }},
                             // While the compositor does not say it showed a frame, the program
                             // draws none (after the few ticks it takes to notice); once it says
                             // so again, frames come at once.
                             CompositorRun{"FramesWithheld",
                                           [](compositor::Compositor& compositor) -> std::optional<int> {
                                             compositor.WithholdFrames(true);
                                             compositor.RunFor(500ms);
                                             const auto unseen = Steady::now();
                                             compositor.RunFor(1s);
                                             EXPECT_EQ(CommitsSince(compositor, unseen), 0u)
                                                 << "frames drawn that nobody sees";
                                             compositor.WithholdFrames(false);
                                             const auto seen = Steady::now();
                                             compositor.RunFor(300ms);
                                             EXPECT_GE(CommitsSince(compositor, seen), 2u)
                                                 << "no frame once seen again";
                                             return std::nullopt;
                                           }},
                             // The output's scale doubled under the window: the picture follows
                             // at twice the pixels, the buffer's scale 2.
                             CompositorRun{"ScaleChangedUnderTheWindow",
                                           [](compositor::Compositor& compositor) -> std::optional<int> {
                                             EXPECT_EQ(compositor.commits().back().width, pixels::kPictureWidth);
                                             compositor.SetScale(2);
                                             EXPECT_TRUE(compositor.RunUntil(
                                                 [&] {
                                                   const compositor::Commit& last = compositor.commits().back();
                                                   return last.width == 2 * pixels::kPictureWidth &&
                                                          last.height == 2 * pixels::kPictureHeight && last.scale == 2;
                                                 },
                                                 2s))
                                                 << "the window did not follow the scale";
                                             compositor.RunFor(300ms);
                                             return std::nullopt;
                                           }},
                             // The close box: the run ends well.
                             CompositorRun{"Closed",
                                           [](compositor::Compositor& compositor) -> std::optional<int> {
                                             compositor.CloseWindows();
                                             return 0;
                                           }},
                             // The compositor gone mid-run: one line, and a failure.
                             CompositorRun{"CompositorGone",
                                           [](compositor::Compositor& compositor) -> std::optional<int> {
                                             compositor.Quit();
                                             return 1;
                                           },
                                           "Fractal Tree: lost the connection to the display\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
