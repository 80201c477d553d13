/*
 * Checks Runs and Bounds on a 50 by 40 image of 4 by 3 tiles, whose edge tiles are 2 pixels wide
 * and 8 tall. It then checks MarkAll, Clear and Add, and last how Bands merges rectangles.
 */
#include "runtime/tiles.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using runtime::raster::Rect;
using runtime::raster::Tiles;

TEST(Tiles, MarkedTilesRunAlongTheirRowsCutToTheImage) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> marked;  // pixels
    std::vector<Rect> runs;
  };
  // Marks are pixels, and a pixel marks the tile holding it, as 17,3 marks the tile at 16,0.
  const Case cases[] = {
      {"none", {}, {}},
      {"one pixel", {{17, 3}}, {{16, 0, 16, 16}}},
      {"two tiles in a run", {{0, 20}, {31, 31}, {20, 25}}, {{0, 16, 32, 16}}},
      {"two runs in a row", {{0, 0}, {40, 0}}, {{0, 0, 16, 16}, {32, 0, 16, 16}}},
      {"cut at the edges", {{49, 40}, {33, 38}}, {{32, 32, 18, 8}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Tiles tiles(50, 40);
    for (const auto& [x, y] : c.marked) tiles.Mark(x, y);
    EXPECT_EQ(tiles.Runs(), c.runs);
    // Bounds is expected to span from the first run's corner to the last run's far corner. That
    // holds for these cases because the first run starts leftmost and topmost.
    if (!c.runs.empty()) {
      EXPECT_EQ(tiles.Bounds(),
                (Rect{c.runs.front().x, c.runs.front().y, c.runs.back().x + c.runs.back().width - c.runs.front().x,
                      c.runs.back().y + c.runs.back().height - c.runs.front().y}));
    } else {
      EXPECT_EQ(tiles.Bounds(), std::nullopt);
    }
  }
  Tiles all(50, 40);
  all.MarkAll();
  EXPECT_EQ(all.Runs(), (std::vector<Rect>{{0, 0, 50, 16}, {0, 16, 50, 16}, {0, 32, 50, 8}}));
  Tiles added(50, 40);
  added.Mark(0, 0);
  all.Clear();
  all.Mark(49, 39);
  added.Add(all);
  EXPECT_EQ(added.Runs(), (std::vector<Rect>{{0, 0, 16, 16}, {48, 32, 2, 8}}));
}

TEST(Tiles, BandsHoldTheRectanglesThatShareRows) {
  struct Case {
    const char* name;
    std::vector<Rect> parts;
    std::vector<Rect> bands;
  };
  // In the tall case, the part at y 8 to 28 overlaps both rows, so all three parts become x 0 to
  // 28, y 0 to 32.
  const Case cases[] = {
      {"none", {}, {}},
      {"one", {{5, 6, 7, 8}}, {{5, 6, 7, 8}}},
      {"a row of runs", {{40, 0, 10, 16}, {0, 0, 16, 16}}, {{0, 0, 50, 16}}},
      {"rows apart stay apart", {{0, 16, 8, 16}, {0, 0, 8, 16}}, {{0, 0, 8, 16}, {0, 16, 8, 16}}},
      {"a tall one joins the rows it crosses", {{0, 0, 8, 16}, {20, 16, 8, 16}, {10, 8, 4, 20}}, {{0, 0, 28, 32}}},
      {"empty ones go", {{3, 3, 0, 5}, {1, 1, 2, 2}}, {{1, 1, 2, 2}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(runtime::raster::Bands(c.parts), c.bands);
  }
}

}  // namespace
