/*
 * Keeps one byte for each 16-pixel tile, row by row, set by Mark and read back as rectangles of
 * pixels. Runs gives one rectangle for each horizontal run of marked tiles, and Bounds gives the
 * rectangle that holds them all. Bands merges rectangles that share pixel rows. Rectangles are cut
 * to the image, so tiles at the right and bottom edges shrink.
 */
#include "runtime/tiles.h"

#include <algorithm>
#include <cstddef>

namespace runtime::raster {

// Rounds up, so a 50 by 40 image has 4 columns and 3 rows, the last ones 2 and 8 pixels across.
Tiles::Tiles(int width, int height, bool marked)
    : width_(width),
      height_(height),
      columns_((width + kSize - 1) / kSize),
      rows_((height + kSize - 1) / kSize),
      marks_(static_cast<size_t>(columns_) * static_cast<size_t>(rows_), marked ? 1 : 0) {}

void Tiles::MarkAll() { std::fill(marks_.begin(), marks_.end(), 1); }

void Tiles::Clear() { std::fill(marks_.begin(), marks_.end(), 0); }

void Tiles::Add(const Tiles& other) {
  // Indexes other by this grid, so both must have the same columns and rows.
  for (size_t i = 0; i < marks_.size(); ++i) marks_[i] |= other.marks_[i];
}

std::vector<Rect> Tiles::Runs() const {
  std::vector<Rect> runs;
  for (int row = 0; row < rows_; ++row) {
    const uint8_t* marks = marks_.data() + static_cast<ptrdiff_t>(row) * columns_;
    for (int column = 0; column < columns_;) {
      if (!marks[column]) {
        ++column;
        continue;
      }
      const int first = column;
      while (column < columns_ && marks[column]) ++column;
      const int x = first * kSize, y = row * kSize;
      // Tiles 2 and 3 of row 2 in a 50 by 40 image give x 32, width min(64, 50) - 32 = 18, height
      // min(48, 40) - 32 = 8.
      runs.push_back({x, y, std::min(column * kSize, width_) - x, std::min(y + kSize, height_) - y});
    }
  }
  return runs;
}

std::optional<Rect> Tiles::Bounds() const {
  // Starts inverted, so with no marks left stays at or above right.
  int left = columns_, right = 0, top = rows_, bottom = 0;
  for (int row = 0; row < rows_; ++row) {
    for (int column = 0; column < columns_; ++column) {
      if (!marks_[static_cast<size_t>(row) * static_cast<size_t>(columns_) + static_cast<size_t>(column)]) continue;
      left = std::min(left, column);
      right = std::max(right, column + 1);
      top = std::min(top, row);
      bottom = row + 1;
    }
  }
  if (left >= right) return std::nullopt;
  const int x = left * kSize, y = top * kSize;
  return Rect{x, y, std::min(right * kSize, width_) - x, std::min(bottom * kSize, height_) - y};
}

std::vector<Rect> Bands(std::vector<Rect> parts) {
  // Sorted by top only. A band then grows while the next part starts above its bottom.
  std::sort(parts.begin(), parts.end(), [](const Rect& a, const Rect& b) { return a.y < b.y; });
  std::vector<Rect> bands;
  for (const Rect& part : parts) {
    if (part.width <= 0 || part.height <= 0) continue;
    if (bands.empty() || part.y >= bands.back().y + bands.back().height) {
      bands.push_back(part);
      continue;
    }
    Rect& band = bands.back();
    const int left = std::min(band.x, part.x), right = std::max(band.x + band.width, part.x + part.width);
    band = {left, band.y, right - left, std::max(band.height, part.y + part.height - band.y)};
  }
  return bands;
}

}  // namespace runtime::raster
