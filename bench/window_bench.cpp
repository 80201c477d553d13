/*
 * Runs the program on an Xvfb X server and times how its window appears and how steadily its
 * frames arrive, beside its CPU and memory costs. MeasureWindow starts the server, opens a display
 * on it, launches the program with --root or a --scale option (and, if asked, a second program
 * with the same option on a server of its own), finds the window, and hands it to a FrameWatcher
 * that reports frame times. Readings split at a warm-up mark two seconds after launch: CPU shares
 * cover the measured seconds after it, and tick intervals become percentiles through Percentile.
 * Optional strace counts and an unmapped-window CPU share follow, in that order.
 */
#include "bench/window_bench.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

#include "runtime/scale.h"

#include "testing/picture.h"
#include "testing/x_session.h"

namespace {

using xsession::Steady;
using namespace std::chrono_literals;

// Counted from just before the program is launched, not from when its window appears.
constexpr auto kWarmUp = 2s;
constexpr const char* kCaption = "Fractal Tree";
using pixels::kPictureHeight;
using pixels::kPictureWidth;

// Fractional milliseconds, so sub-millisecond intervals are not truncated.
double Milliseconds(Steady::duration duration) { return std::chrono::duration<double, std::milli>(duration).count(); }

// System calls a tick of the process, from strace's count over the time given.
double SystemCallsPerTick(pid_t pid, std::chrono::seconds time) {
  // -1 marks strace as missing, apart from 0, which results when no total line is found.
  if (!xsession::OnPath("strace")) return -1;
  const std::string log =
      (std::filesystem::temp_directory_path() / ("fractal-tree-strace-" + std::to_string(pid))).string();
  // -f follows the program's threads and children; -c writes only a summary table to the log when
  // strace stops.
  xsession::Process strace({"strace", "-c", "-f", "-o", log, "-p", std::to_string(pid)}, std::nullopt);
  std::this_thread::sleep_for(time);
  // SIGINT makes strace detach and write its summary; the wait of up to 5 s lets the log be
  // complete before it is read.
  strace.Signal(SIGINT);
  strace.Wait(5s);
  std::ifstream file(log);
  std::string line, total;
  while (std::getline(file, line)) {
    // The last line ending in total is kept; it holds the sums.
    if (line.ends_with(" total")) total = line;
  }
  std::filesystem::remove(log);
  std::istringstream fields(total);
  std::string percent, seconds, perCall;
  double calls = 0;
  // The fourth field is the call count: for a total line reading 100.00 0.004 2 4500 ... total,
  // calls is 4500, and over 5 s (50 ticks) that is 90 a tick; with no such line, calls stays 0.
  fields >> percent >> seconds >> perCall >> calls;
  return calls / (static_cast<double>(time.count()) * 10);
}

double Percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  // Nearest rank: 50 values at 0.99 give ceil(49.5) - 1 = 49, the largest; at 0.5 the index is 24.
  const auto index = static_cast<size_t>(std::ceil(fraction * static_cast<double>(values.size()))) - 1;
  return values[std::min(index, values.size() - 1)];
}

}  // namespace

WindowCosts MeasureWindow(const std::string& program, const WindowRun& run) {
  const std::chrono::seconds measured = run.measured;
  WindowCosts costs;
  if (!xsession::OnPath("Xvfb")) {
    costs.skipped = "Xvfb is not installed";
    return costs;
  }
  xsession::XServer server(run.screen);
  // An empty server name means Xvfb did not start, and XOpenDisplay is not tried.
  Display* display = server.name().empty() ? nullptr : XOpenDisplay(server.name().c_str());
  if (!display) {
    costs.skipped = "no X server could be started";
    return costs;
  }
  const std::string option = run.root ? "--root" : "--scale=" + std::to_string(run.scale);
  std::optional<xsession::XServer> besideServer;
  std::optional<xsession::Process> beside;
  // The second program gets a server of its own and the same option, and runs through the same
  // seconds, so the two costs can be compared.
  if (!run.beside.empty()) {
    besideServer.emplace(run.screen);
    beside.emplace(std::vector<std::string>{run.beside, option}, besideServer->name());
  }
  const auto start = Steady::now();
  // Launched after start is read, so mappedMs includes the program's start-up.
  xsession::Process app({program, option}, server.name());
  // With --root the program draws into the root window, which exists already; otherwise its
  // caption is searched for, for up to 10 s.
  const Window window = run.root ? DefaultRootWindow(display) : xsession::FindWindow(display, kCaption, 10s);
  costs.mappedMs = Milliseconds(Steady::now() - start);
  if (!window) {
    costs.skipped = "the program's window did not appear: " + app.Errors();
    XCloseDisplay(display);
    return costs;
  }
  XWindowAttributes attributes;
  XGetWindowAttributes(display, window, &attributes);
  // Fit places the picture's size in the window's, giving the scale and offset at which the
  // watcher looks for frames.
  const runtime::Placement placement = runtime::Fit(kPictureWidth, kPictureHeight, attributes.width, attributes.height);
  xsession::FrameWatcher watcher(display, window, placement.scale, placement.left, placement.top);

  const auto warm = start + kWarmUp;
  const auto end = warm + measured;
  std::vector<Steady::time_point> frames;
  while (const auto frame = watcher.Next(warm)) frames.push_back(*frame);
  // Frames before the warm-up mark are always collected, for firstFrameMs; unwatched, the watcher
  // then pauses, so the measured seconds pass without frames being read.
  if (!run.watched) watcher.Pause();
  // All four CPU baselines are read together at the warm-up mark; the second program's stay 0 when
  // there is none.
  const double cpuAtWarm = xsession::CpuSeconds(app.pid());
  const double serverCpuAtWarm = xsession::CpuSeconds(server.pid());
  const double besideCpuAtWarm = beside ? xsession::CpuSeconds(beside->pid()) : 0;
  const double besideServerCpuAtWarm = beside ? xsession::CpuSeconds(besideServer->pid()) : 0;
  if (run.watched) {
    while (const auto frame = watcher.Next(end)) frames.push_back(*frame);
  } else {
    std::this_thread::sleep_until(end);
  }
  // Every share is read at the same moment, over the same seconds.
  const auto percentSince = [&](pid_t pid, double atWarm) {
    return 100.0 * (xsession::CpuSeconds(pid) - atWarm) / std::chrono::duration<double>(measured).count();
  };
  costs.cpuPercent = percentSince(app.pid(), cpuAtWarm);
  costs.serverCpuPercent = percentSince(server.pid(), serverCpuAtWarm);
  if (beside) {
    costs.besideCpuPercent = percentSince(beside->pid(), besideCpuAtWarm);
    costs.besideServerCpuPercent = percentSince(besideServer->pid(), besideServerCpuAtWarm);
    beside.reset();
    // No CPU time at all means the second program never ran, so the run is skipped rather than
    // reported as costing nothing.
    if (costs.besideCpuPercent <= 0) {
      costs.skipped = "the program beside it did not run";
      XCloseDisplay(display);
      return costs;
    }
  }
  // Unwatched, one more frame shows that the program kept drawing.
  if (!run.watched && !watcher.Next(Steady::now() + 1s)) frames.clear();
  // Watched, an empty list means no frame arrived; unwatched, the list was cleared when no frame
  // followed within a second.
  if (frames.empty()) {
    costs.skipped = "the program showed no frame, or stopped showing them";
    XCloseDisplay(display);
    return costs;
  }
  // Measured from launch, so it includes the time to map the window.
  costs.firstFrameMs = Milliseconds(frames.front() - start);
  costs.residentMb = xsession::StatusMegabytes(app.pid(), "VmRSS");
  costs.peakResidentMb = xsession::StatusMegabytes(app.pid(), "VmHWM");

  std::vector<double> intervals;
  for (size_t i = 1; i < frames.size(); ++i) {
    // Only intervals that start at or after the warm-up mark count: frames at 1.9, 2.0 and 2.1 s,
    // with the mark at 2.0 s, give one interval of 100 ms.
    if (frames[i - 1] >= warm) intervals.push_back(Milliseconds(frames[i] - frames[i - 1]));
  }
  costs.ticks = static_cast<int>(std::count_if(frames.begin(), frames.end(), [&](auto t) { return t >= warm; }));
  // Ten ticks a second are expected: 10 s measured gives 100.
  costs.expectedTicks = static_cast<int>(measured.count() * 10);
  costs.medianTickMs = Percentile(intervals, 0.5);
  costs.p99TickMs = Percentile(intervals, 0.99);
  // A fraction of 1 picks the last sorted value, the longest interval.
  costs.longestTickMs = Percentile(intervals, 1.0);

  // Runs after the measured seconds, so strace's own overhead is not in the CPU shares.
  if (run.systemCalls.count() > 0) costs.systemCallsPerTick = SystemCallsPerTick(app.pid(), run.systemCalls);

  if (run.unseen.count() > 0) {
    XUnmapWindow(display, window);
    // XSync waits until the server has handled the unmap; the 500 ms sleep then keeps the
    // program's reaction to it out of the baseline.
    XSync(display, False);
    std::this_thread::sleep_for(500ms);
    const double cpuAtUnmap = xsession::CpuSeconds(app.pid());
    std::this_thread::sleep_for(run.unseen);
    costs.unseenCpuPercent =
        100.0 * (xsession::CpuSeconds(app.pid()) - cpuAtUnmap) / std::chrono::duration<double>(run.unseen).count();
  }
  XCloseDisplay(display);
  return costs;
}
