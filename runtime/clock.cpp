/*
 * Seconds since local midnight, taken from the wall clock's local time: 01:02:03.5 gives 3723.5.
 */
#include "runtime/clock.h"

#include <ctime>

namespace runtime {

double SystemClock::Timer() {
  const Moment now = WallClockNow();
  const std::tm local = LocalTime(now.seconds);
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + static_cast<double>(now.nanoseconds) / 1e9;
}

}  // namespace runtime
