#include "runtime/pixel_format.h"

#include <gtest/gtest.h>

namespace {

using runtime::PixelFormat;

// Masks of whole bytes are a format, whatever their order; any other is not.
TEST(PixelFormat, OfMasksOnlyWhereEachChannelIsAWholeByte) {
  struct Case {
    uint32_t red, green, blue, alpha;
    std::optional<PixelFormat> format;
  };
  const Case cases[] = {
      {0xFF0000, 0xFF00, 0xFF, 0, runtime::kXrgb},
      {0xFF, 0xFF00, 0xFF0000, 0xFF000000, runtime::kRgbaBytes},
      {0xFF00, 0xFF0000, 0xFF000000, 0, PixelFormat{8, 16, 24}},
      {0x3FF00000, 0xFFC00, 0x3FF, 0, std::nullopt},  // 10 bits a channel
      {0xF800, 0x7E0, 0x1F, 0, std::nullopt},         // 16-bit pixels
      {0xFF0000, 0xFF0000, 0xFF, 0, std::nullopt},    // channels that overlap
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.red);
    EXPECT_EQ(runtime::FormatOfMasks(c.red, c.green, c.blue, c.alpha), c.format);
  }
  constexpr runtime::Rgb kColour{1, 2, 3};
  EXPECT_EQ(runtime::kXrgb.Pixel(kColour), 0x010203u);
  EXPECT_EQ(runtime::kRgbaBytes.Pixel(kColour), 0xFF030201u);
  EXPECT_EQ(runtime::kRgbaBytes.Channels(0xFF030201u), kColour);
}

}  // namespace
