#pragma once

#include <chrono>
#include <ctime>

namespace runtime {

// The clock: seconds since local midnight, with a fractional part. The real
// one is SystemClock; tests set the time of testing/fakes.h's FakeClock.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual double Timer() = 0;
};

class SystemClock final : public Clock {
 public:
  double Timer() override;
};

// What each platform's C library reads in its own way: clock_posix.cpp,
// clock_windows.cpp. (The C++ library's clocks of the page's would carry
// the whole machinery of system errors into it.)

// The calendar time now.
struct Moment {
  std::time_t seconds;
  long nanoseconds;
};
Moment WallClockNow();

// The local calendar time of a moment, in its reentrant form.
std::tm LocalTime(std::time_t moment);

// The monotonic clock now, the loop's.
std::chrono::steady_clock::time_point SteadyNow();

}  // namespace runtime
