/*
 * Windows readings for clock.h, taken from the C++ library's system_clock and steady_clock, with
 * localtime_s for local time.
 */
#include "runtime/clock.h"

namespace runtime {

Moment WallClockNow() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  // Floor keeps the nanosecond part nonnegative: -1.25 s gives -2 s and 750000000 ns.
  const auto whole = floor<seconds>(now);
  return {system_clock::to_time_t(whole), static_cast<long>(duration_cast<nanoseconds>(now - whole).count())};
}

std::tm LocalTime(std::time_t moment) {
  std::tm local{};
  localtime_s(&local, &moment);
  return local;
}

std::chrono::steady_clock::time_point SteadyNow() { return std::chrono::steady_clock::now(); }

}  // namespace runtime
