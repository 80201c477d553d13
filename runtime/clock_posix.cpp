/*
 * POSIX readings for clock.h: CLOCK_REALTIME split into seconds and nanoseconds, localtime_r for
 * local time, and CLOCK_MONOTONIC as a steady_clock time point.
 */
#include <time.h>

#include "runtime/clock.h"

namespace runtime {

Moment WallClockNow() {
  // Zeroed first, so a failing read gives the epoch and not unset fields.
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return {now.tv_sec, now.tv_nsec};
}

std::tm LocalTime(std::time_t moment) {
  std::tm local{};
  localtime_r(&moment, &local);
  return local;
}

std::chrono::steady_clock::time_point SteadyNow() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return std::chrono::steady_clock::time_point(std::chrono::seconds(now.tv_sec) +
                                               std::chrono::nanoseconds(now.tv_nsec));
}

}  // namespace runtime
