/*
 * Runs every benchmark in turn and prints one table of each measurement beside its target. Frame
 * timings come first. Then comes the program in its own window beside the plain SDL program, then
 * at scale 2, then with --root on a 3840 by 2160 screen, then on Wayland both in a window and with
 * --root, and last the page in Chromium. A measurement that could not run carries a reason in
 * skipped. For the page and Wayland, a line giving that reason replaces their rows. A skipped
 * window ends the table after the frame and page rows, so the scale 2, --root and Wayland rows are
 * left out as well.
 */
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/frame_bench.h"
#include "bench/page_bench.h"
#include "bench/wayland_bench.h"
#include "bench/window_bench.h"

namespace {

// A program that costs a few milliseconds of processor time a second is
// measured for a minute beside the plain program: over 20 s, rounds of the
// same build gave ratios from 0.44x to 0.71x.
constexpr auto kMeasured = std::chrono::seconds(60);
// Used for the runs whose picture fills a 3840 by 2160 screen, on X11 and on Wayland.
constexpr auto kMeasuredLarge = std::chrono::seconds(30);
// Used where only a share or a count is wanted: the unmapped window, the system calls, scale 2,
// and Wayland's own window.
constexpr auto kMeasuredBriefly = std::chrono::seconds(10);
// The time of each of the page's four Chromium runs, each after its own warm-up.
constexpr auto kPageMeasured = std::chrono::seconds(15);

// The first column is left-aligned in 44 characters and the measured value right-aligned in 14, so
// every row lines up under the heading row.
void Row(const char* what, const std::string& measured, const char* target) {
  std::printf("%-44s %14s   %s\n", what, measured.c_str(), target);
}

// snprintf cuts anything past 63 characters; the formats used here give far fewer.
std::string Format(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  // Written to standard error, so standard output holds only the table.
  std::fprintf(
      stderr,
      "Timing frames, then the program in a window, on a large screen and on Wayland, then the page: about four "
      "minutes.\n");
  const FrameCosts frames = MeasureFrames(argc, argv);
  // The program is this build's, or the one FRACTAL_TREE_UNDER_TEST names;
  // beside it, the plain SDL program that draws the same tree.
  const char* chosen = std::getenv("FRACTAL_TREE_UNDER_TEST");
  const std::string program = chosen ? chosen : FRACTAL_TREE_PROGRAM;
  // Besides the minute of the main run, the unmapped window and the count of system calls are each
  // measured for ten seconds.
  const WindowCosts window = MeasureWindow(program, {.measured = kMeasured,
                                                     .unseen = kMeasuredBriefly,
                                                     .systemCalls = kMeasuredBriefly,
                                                     .beside = PLAIN_SDL_PROGRAM});
  // No program runs beside it, so only the program's own share is printed for scale 2.
  const WindowCosts scaled = MeasureWindow(program, {.scale = 2, .measured = kMeasuredBriefly});
  const WindowCosts root = MeasureWindow(program, {.measured = kMeasuredLarge,
                                                   .root = true,
                                                   .screen = "3840x2160x24",
                                                   .beside = PLAIN_SDL_PROGRAM,
                                                   .watched = false});
  const WaylandCosts wayland = MeasureWayland(program, kMeasuredBriefly);
  const WaylandRootCosts waylandRoot = MeasureWaylandRoot(program, PLAIN_WAYLAND_PROGRAM, kMeasuredLarge);
  const PageCosts pages = MeasurePages(kPageMeasured);

  Row("What", "Measured", "Target");
  Row("Frame: clear and 363 segments", Format("%.1f us", frames.frame), "");
  Row("Tick: Timer1_Timer", Format("%.1f us", frames.tick), "");
  Row("Plain reference frame", Format("%.1f us", frames.reference), "");
  // For example, 30.0 us against a 25.0 us reference prints 1.20x, within the 1.5x target.
  Row("Frame / reference", Format("%.2fx", frames.frame / frames.reference), "at most 1.5x");
  Row("Frame at scale 2, enlarged into the window", Format("%.1f us", frames.frameAtScale2), "");
  // The page rows come before the window check, so they still print when the window measurements
  // were skipped.
  if (pages.skipped.empty()) {
    Row("The page's program, fractal-tree.js and .wasm", Format("%.1f KB", pages.programKb), "at most 100 KB");
    Row("The same, gzipped", Format("%.1f KB", pages.programGzippedKb), "at most 40 KB");
    Row("Chromium's CPU share, a blank page", Format("%.2f %%", pages.blankPercent), "");
    Row("The page, beyond a blank page's", Format("%.2f %%", pages.pagePercent), "");
    Row("Plain JavaScript page, beyond a blank page's", Format("%.2f %%", pages.referencePercent), "");
    // Both shares already have the blank page's share taken off, so the ratio compares only what
    // each page adds.
    Row("Page, against the plain JavaScript page", Format("%.2fx", pages.pagePercent / pages.referencePercent),
        "at most 0.7x");
    Row("The page at device scale 2, beyond a blank page's", Format("%.2f %%", pages.pageAtScale2Percent), "");
  } else {
    std::printf("Page measurements skipped: %s\n", pages.skipped.c_str());
  }
  if (!window.skipped.empty()) {
    std::printf("Window measurements skipped: %s\n", window.skipped.c_str());
    // Ends with status 0, so a machine without a display still finishes the run.
    return 0;
  }
  const std::string seconds = std::to_string(kMeasured.count()) + " s";
  Row(("CPU share of one core, " + seconds + " after 2 s").c_str(), Format("%.2f %%", window.cpuPercent), "");
  Row("X server's CPU share, for that window", Format("%.2f %%", window.serverCpuPercent), "");
  Row("CPU share, the plain SDL program beside it", Format("%.2f %%", window.besideCpuPercent), "");
  // For example, 1.20 % against 3.00 % prints 0.40x, within the 0.6x target.
  Row("Own window, against the plain SDL program", Format("%.2fx", window.cpuPercent / window.besideCpuPercent),
      "at most 0.6x");
  Row("System calls a tick", Format("%.1f", window.systemCallsPerTick), "at most 6");
  Row("CPU share at scale 2", Format("%.2f %%", scaled.cpuPercent), "");
  Row("CPU share, --root on 3840 x 2160 (picture 5x)", Format("%.2f %%", root.cpuPercent), "");
  Row("X server's CPU share, for --root", Format("%.2f %%", root.serverCpuPercent), "");
  Row("Both, for --root", Format("%.2f %%", root.cpuPercent + root.serverCpuPercent), "");
  // With --root, both sides add the X server's share to their own. For example, 0.50 % plus 0.30 %
  // against a plain total of 8.00 % gives 0.10x, within 0.15x.
  const double plainRoot = root.besideCpuPercent + root.besideServerCpuPercent;
  Row("Both, the plain SDL program --root beside it", Format("%.2f %%", plainRoot), "");
  Row("--root, against the plain SDL program", Format("%.2fx", (root.cpuPercent + root.serverCpuPercent) / plainRoot),
      "at most 0.15x");
  Row("Resident memory (VmRSS), --root", Format("%.1f MB", root.residentMb), "at most 45 MB");
  if (wayland.skipped.empty()) {
    Row("CPU share on Wayland, under cage", Format("%.2f %%", wayland.cpuPercent), "");
    Row("cage's CPU share, for that window", Format("%.2f %%", wayland.compositorCpuPercent), "");
    Row("Resident memory (VmRSS) on Wayland", Format("%.1f MB", wayland.residentMb), "");
    Row("Wake-ups a tick on Wayland", Format("%.2f", wayland.wakeUpsPerTick), "");
  } else {
    std::printf("Wayland measurements skipped: %s\n", wayland.skipped.c_str());
  }
  if (waylandRoot.skipped.empty()) {
    Row("--root on Wayland, 3840 x 2160 under sway", Format("%.2f %%", waylandRoot.cpuPercent), "");
    Row("sway's CPU share, for that --root", Format("%.2f %%", waylandRoot.compositorCpuPercent), "");
    // On Wayland, the compositor's share is added on both sides in the same way.
    const double both = waylandRoot.cpuPercent + waylandRoot.compositorCpuPercent;
    const double plain = waylandRoot.plainCpuPercent + waylandRoot.plainCompositorCpuPercent;
    Row("Both, the plain Wayland client and its sway", Format("%.2f %%", plain), "");
    Row("--root on Wayland, against the plain client", Format("%.2fx", both / plain), "at most 0.15x");
    Row("Resident memory (VmRSS), --root on Wayland", Format("%.1f MB", waylandRoot.residentMb), "at most 45 MB");
  } else {
    std::printf("Wayland --root measurements skipped: %s\n", waylandRoot.skipped.c_str());
  }
  Row("CPU share with the window unmapped", Format("%.3f %%", window.unseenCpuPercent), "a third of shown");
  Row("Resident memory (VmRSS)", Format("%.1f MB", window.residentMb), "at most 14 MB");
  Row("Peak resident memory (VmHWM)", Format("%.1f MB", window.peakResidentMb), "");
  Row("Start to window mapped", Format("%.0f ms", window.mappedMs), "");
  Row("Start to first frame shown", Format("%.0f ms", window.firstFrameMs), "at most 250 ms");
  // The interval targets are set around a 100 ms tick.
  Row("Tick interval, median", Format("%.1f ms", window.medianTickMs), "100 +- 1 ms");
  Row("Tick interval, 99th percentile", Format("%.1f ms", window.p99TickMs), "under 110 ms");
  Row("Tick interval, longest", Format("%.1f ms", window.longestTickMs), "");
  // Printed as counted against expected, so any drift shows as the two numbers differing.
  Row(("Ticks in " + seconds).c_str(), std::to_string(window.ticks) + " of " + std::to_string(window.expectedTicks),
      "no drift");
}
