#include "runtime/clock.h"

#include <ctime>

namespace runtime {

// The C library's reading of the time, which fails only where there is no
// clock: the C++ one would carry the whole machinery of system errors into
// the page's program for that.
double SystemClock::Timer() {
  std::timespec now{};
  std::timespec_get(&now, TIME_UTC);
  const std::tm local = LocalTime(now.tv_sec);
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + static_cast<double>(now.tv_nsec) / 1e9;
}

}  // namespace runtime
