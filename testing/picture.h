#pragma once

// The size of the program's picture in its own pixels, as the tests and the
// benchmarks check it.

namespace pixels {

inline constexpr int kPictureWidth = 342, kPictureHeight = 366;

}  // namespace pixels
