#pragma once

#include <chrono>
#include <string>

// What the real program and its compositor cost while it shows its window
// natively on Wayland.
struct WaylandCosts {
  std::string skipped;  // why nothing was measured; empty when measured
  double cpuPercent = 0;
  double compositorCpuPercent = 0;
  double residentMb = 0;
  double wakeUpsPerTick = 0;  // the times the program waited and was woken
};

// Runs the program under cage, with a headless output, for a warm-up of 2 s
// and then for the time given.
WaylandCosts MeasureWayland(const std::string& program, std::chrono::seconds measured);

// What --root costs on a 3840 x 2160 output of sway, with the compositor,
// beside the plain Wayland client under a sway of its own, started together
// and measured over the same seconds.
struct WaylandRootCosts {
  std::string skipped;  // why nothing was measured; empty when measured
  double cpuPercent = 0;
  double compositorCpuPercent = 0;
  double plainCpuPercent = 0;
  double plainCompositorCpuPercent = 0;
  double residentMb = 0;
};

WaylandRootCosts MeasureWaylandRoot(const std::string& program, const std::string& plain,
                                    std::chrono::seconds measured);
