/*
 * Adds the options an X or Wayland desktop brings to the common command line: a window id to draw
 * into, the root or screensaver window, and the desktop's background. An argument first passes
 * through CommonSpelling, which turns xscreensaver's one-dash forms into the two-dash ones.
 * ReadPlatformArgument then sets fields of the shown options, or refuses the argument with a
 * complaint. Once every argument is read, SettlePlatformOptions lets a window id override the root
 * and background flags.
 */
#include <string>

#include "app/command_line_platform.h"

namespace command_line {

const std::string_view kUsage = R"(Usage: fractal-tree [OPTION]...
Shows an animated fractal tree in a small window until the window is closed.

  --scale N        show the window and its picture N times enlarged, N from 1
                   to 8; without it, as large as the desktop's scale asks
  --window-id ID   draw into the existing X window ID (decimal, or hexadecimal
                   with 0x) instead of a window of its own, enlarged to fit
  --root           draw into the screensaver's window (XSCREENSAVER_WINDOW),
                   or without one over the whole screen: on Wayland above
                   every window on every output, ending at a key, a button
                   or a move of the pointer; else into the root window; a
                   --window-id given as well wins
  --background     show on the desktop's background on every output, behind
                   every window, as a live wallpaper (on X11, as --root)
  --help           print this help and exit
  --version        print the version and exit

As xscreensaver's programs take them, -window-id ID, -root and -help work too.
)";

// xscreensaver's programs take their options with one dash, and their users
// copy such lines into ~/.xscreensaver.
std::string_view CommonSpelling(std::string_view argument) {
  // Only these exact words map, so "-root" becomes "--root", while "-window-id=7", "-scale" and
  // "-version" come back unchanged and are refused as unknown.
  for (const std::string_view option : {"--window-id", "--root", "--help"}) {
    if (argument == option.substr(1)) return option;
  }
  return argument;
}

Reading ReadPlatformArgument(const std::vector<std::string_view>& arguments, size_t& at, host::ShowOptions& options) {
  const std::string_view argument = arguments[at];
  // Without '=', find gives npos and the name is the whole argument; "--window-id=42" gives the
  // name "--window-id".
  const std::string_view name = argument.substr(0, argument.find('='));
  if (name == "--window-id") {
    const std::optional<std::string_view> value = ValueOf(name, arguments, at);
    if (!value) return {false, "--window-id needs a window's id"};
    // A later --window-id overwrites an earlier one, so "--window-id=42 --window-id 7" draws into
    // 7. Both "0" and text that is no number come back empty and are refused.
    options.windowId = WindowId(*value);
    if (!options.windowId) return {false, "--window-id takes a window's id, not '" + std::string(*value) + "'"};
    return {true, ""};
  }
  // The whole argument is compared, so "--root=1" is not taken here.
  if (argument == "--root") {
    options.root = true;
    return {true, ""};
  }
  if (argument == "--background") {
    options.background = true;
    return {true, ""};
  }
  // When taken is false and there is no complaint, the argument is not one of this platform's.
  return {};
}

// A screensaver's settings run the configured command with the window of
// its preview appended: the window named wins over --root.
void SettlePlatformOptions(host::ShowOptions& options, bool /*screensaver*/) {
  // Both flags are cleared whatever order the arguments came in, so "--background --window-id 7"
  // shows in window 7 alone.
  if (options.windowId) options.root = options.background = false;
}

}  // namespace command_line
