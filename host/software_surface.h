#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "runtime/pixel_format.h"
#include "runtime/raster.h"
#include "runtime/surface.h"

namespace host {

// A surface drawn straight into 32-bit pixels, its own or a window's, with
// the tiles drawn on since they were last taken: the damage a present shows.
class SoftwareSurface final : public runtime::Surface {
 public:
  // Draws into pixels of its own, in the format given.
  SoftwareSurface(int width, int height, runtime::Colour background, runtime::PixelFormat format = runtime::kXrgb);
  // Draws into pixels owned by someone else, such as a window's back buffer.
  SoftwareSurface(const runtime::raster::Image& target, runtime::PixelFormat format, runtime::Colour background);
  SoftwareSurface(const SoftwareSurface&) = delete;
  SoftwareSurface& operator=(const SoftwareSurface&) = delete;

  void Cls() override;
  void Line(float x1, float y1, float x2, float y2, runtime::Colour colour) override;

  // Copies the part given of a surface of the same size, or the whole, into
  // this one's format; what was there counts as drawn over.
  void CopyFrom(const SoftwareSurface& other, const std::optional<runtime::raster::Rect>& part = std::nullopt);

  // Where the pixels may differ from when this was last asked: the tiles of
  // the lines drawn since, and of those the clears since have wiped out.
  runtime::raster::Tiles TakeChanges();

  runtime::Rgb Pixel(int x, int y) const;
  int width() const { return raster_.width; }
  int height() const { return raster_.height; }
  const runtime::raster::Image& pixels() const { return raster_; }
  const runtime::PixelFormat& format() const { return format_; }
  uint32_t backgroundPixel() const { return backgroundPixel_; }

 private:
  uint32_t PixelOf(runtime::Colour colour);

  std::vector<uint32_t> owned_;
  runtime::raster::Image raster_;
  runtime::PixelFormat format_;
  runtime::raster::Tiles drawn_;    // the tiles of the lines drawn since the last clear; all at first
  runtime::raster::Tiles cleared_;  // the tiles the clears since the last changes asked for wiped out
  uint32_t backgroundPixel_;
  // The last colour drawn and its pixel value, mapped only when it changes.
  runtime::Colour lastColour_;
  uint32_t lastPixel_;
};

}  // namespace host
