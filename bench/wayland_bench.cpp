/*
 * Measures what the program costs on Wayland by launching it under a headless compositor and
 * reading its process figures before and after a timed wait. MeasureWayland runs it under cage,
 * takes cage's first child as the program, and turns CPU-time, voluntary-switch and
 * resident-memory readings into rates. MeasureWaylandRoot starts two sways side by side, one
 * client with --root and a plain one, and samples all four processes at the same moments. Each
 * returns with only skipped set when a tool is missing or something fails to start.
 */
#include "bench/wayland_bench.h"

#include <fstream>
#include <optional>
#include <thread>
#include <vector>

#include "testing/unprivileged.h"
#include "testing/x_session.h"

namespace {

// Settling time after the program is found and before the first readings; nothing done in it is
// counted.
constexpr auto kWarmUp = std::chrono::seconds(2);
// How long ChildOf keeps polling for a child before giving up.
constexpr auto kStart = std::chrono::seconds(5);

// The first child of a process, once it has one.
pid_t ChildOf(pid_t parent) {
  const auto deadline = std::chrono::steady_clock::now() + kStart;
  while (std::chrono::steady_clock::now() < deadline) {
    // Polls every 20 ms until the deadline; this /proc file lists the children of the main thread,
    // and the first number read is taken.
    std::ifstream children("/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent) + "/children");
    pid_t child = 0;
    if (children >> child) return child;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // 0 is never a child's pid, so it marks the timeout, which the caller treats as a failed start.
  return 0;
}

}  // namespace

WaylandCosts MeasureWayland(const std::string& program, std::chrono::seconds measured) {
  WaylandCosts costs;
  if (!xsession::OnPath("cage")) {
    costs.skipped = "cage is not installed";
    return costs;
  }
  unprivileged::Folder folder(program);
  // env sets SDL's video driver to wayland and then runs the program in its own place, so cage's
  // child pid is the program's.
  xsession::Process cage(
      folder.Command(unprivileged::kHeadlessCompositor,
                     {"cage", "--", "env", "SDL_VIDEODRIVER=wayland", (folder.path() / "fractal-tree").string()}),
      std::nullopt);
  const pid_t shown = ChildOf(cage.pid());
  if (shown == 0) {
    costs.skipped = "the program did not start under cage: " + cage.Errors();
    return costs;
  }
  std::this_thread::sleep_for(kWarmUp);
  // Each wait the program is woken from is a switch it made of its own will.
  const auto waits = [&] { return xsession::StatusValue(shown, "voluntary_ctxt_switches"); };
  // Both CPU readings and the switch count are taken before the wait and again after it, so each
  // rate covers the measured seconds.
  const double programBefore = xsession::CpuSeconds(shown), cageBefore = xsession::CpuSeconds(cage.pid());
  const double waitsBefore = waits();
  std::this_thread::sleep_for(measured);
  const double seconds = static_cast<double>(measured.count());
  // Dividing by ten ticks a second gives switches per tick: 10 s measured with 250 switches gives
  // 250 / 100 = 2.5.
  costs.wakeUpsPerTick = (waits() - waitsBefore) / (seconds * 10);
  // CPU seconds over wall seconds, as a percentage: 0.3 s of CPU in 10 s is 3.
  costs.cpuPercent = 100 * (xsession::CpuSeconds(shown) - programBefore) / seconds;
  costs.compositorCpuPercent = 100 * (xsession::CpuSeconds(cage.pid()) - cageBefore) / seconds;
  // Resident memory is read once, at the end, not averaged.
  costs.residentMb = xsession::StatusMegabytes(shown, "VmRSS");
  return costs;
}

namespace {

// sway with one headless output of 3840 x 2160, and a client of it.
struct SwayRun {
  // The config must exist before sway starts, which is why sway is an optional filled in the body;
  // folder, declared first, is already built here.
  explicit SwayRun(const std::string& program) : folder(program) {
    std::ofstream(folder.path() / "config") << "output HEADLESS-1 resolution 3840x2160\nxwayland disable\n";
    sway.emplace(folder.Command(unprivileged::kHeadlessCompositor, {"sway", "-c", (folder.path() / "config").string()}),
                 std::nullopt);
  }

  // Starts the client with the arguments given, once sway listens.
  bool Start(const std::vector<std::string>& arguments) {
    // False when sway's wayland-1 socket never appears, leaving client empty; callers must check
    // this before using client.
    if (!folder.SocketAppears("wayland-1")) return false;
    std::vector<std::string> argv{(folder.path() / "fractal-tree").string()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    client.emplace(folder.Command({"WAYLAND_DISPLAY=wayland-1"}, argv), std::nullopt);
    return true;
  }

  // Declared before sway and client, so it is built first and destroyed last, after both process
  // objects.
  unprivileged::Folder folder;
  std::optional<xsession::Process> sway;
  std::optional<xsession::Process> client;
};

}  // namespace

WaylandRootCosts MeasureWaylandRoot(const std::string& program, const std::string& plain,
                                    std::chrono::seconds measured) {
  WaylandRootCosts costs;
  if (!xsession::OnPath("sway")) {
    costs.skipped = "sway is not installed";
    return costs;
  }
  // Two separate sways, so the --root client and the plain one each have a compositor of their
  // own.
  SwayRun shown(program), beside(plain);
  // The || stops at the first failure, so the plain client is not started when the --root one
  // cannot be.
  if (!shown.Start({"--root"}) || !beside.Start({})) {
    costs.skipped = "sway did not start: " + shown.sway->Errors();
    return costs;
  }
  std::this_thread::sleep_for(kWarmUp);
  // A zero-second wait checks, without blocking, whether either client ended during the warm-up; a
  // dead client would otherwise read as near-zero CPU.
  if (shown.client->Wait(std::chrono::seconds(0)) || beside.client->Wait(std::chrono::seconds(0))) {
    costs.skipped = "a client ended: " + shown.client->Errors() + beside.client->Errors();
    return costs;
  }
  const auto cpu = [](const xsession::Process& process) { return xsession::CpuSeconds(process.pid()); };
  // The order is --root client, its sway, plain client, its sway; the after array and the four
  // percentages below rely on it.
  const double before[4] = {cpu(*shown.client), cpu(*shown.sway), cpu(*beside.client), cpu(*beside.sway)};
  std::this_thread::sleep_for(measured);
  const double after[4] = {cpu(*shown.client), cpu(*shown.sway), cpu(*beside.client), cpu(*beside.sway)};
  const double seconds = static_cast<double>(measured.count());
  costs.cpuPercent = 100 * (after[0] - before[0]) / seconds;
  costs.compositorCpuPercent = 100 * (after[1] - before[1]) / seconds;
  costs.plainCpuPercent = 100 * (after[2] - before[2]) / seconds;
  costs.plainCompositorCpuPercent = 100 * (after[3] - before[3]) / seconds;
  // Only the --root client's memory is reported.
  costs.residentMb = xsession::StatusMegabytes(shown.client->pid(), "VmRSS");
  return costs;
}
