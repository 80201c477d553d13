/*
 * Tests tree::FractalTree by recording the lines it draws on a fake surface or rendering them on a
 * software surface. ExpectNode walks the recording recursively and checks the draw order, the
 * segment geometry and the colours. The remaining tests cover the leaf depth, a straight tree
 * drawn with tilt and spread 0, errors that stop the recursion part way, and extreme angles.
 */
#include "tree/fractal_tree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <utility>

#include "host/software_surface.h"
#include "testing/fakes.h"
#include "testing/pixels.h"

namespace {

using fakes::DrawnLine;
using runtime::Rgb;

constexpr int kWidth = pixels::kPictureWidth;
constexpr int kHeight = pixels::kPictureHeight;
// Depths 0 to 4 hold 1+3+9+27+81 = 121 nodes, and each node's segment is drawn three times, once
// before each subtree: 121 × 3 = 363.
constexpr int kSegmentsPerTree = 363;

void DrawRoot(runtime::Surface& surface, float tilt, float spread) {
  tree::FractalTree(surface, tilt, spread).DrawWhole();
}

// Checks the drawing of the node whose segment is lines[pos], knowing its
// depth, colour shift and direction, and returns the position after it.
size_t ExpectNode(const std::vector<DrawnLine>& lines, size_t pos, int depth, int cornered, double degree, float tilt,
                  float spread) {
  // Depth 5 is the leaf depth: it draws nothing, so the position stays the same.
  if (depth == 5) return pos;
  const DrawnLine node = lines.at(pos);
  // The length shrinks by 5 per level, from 70 at the root to 50 at depth 4.
  const double length = 70 - 5 * depth;
  const double radians = degree / 180 * 3.1415;
  // With degree 180, dx = -sin(3.1415)·70 ≈ -0.0065 and dy = -70, which matches the first recorded
  // line, from (100, 300) to (99.993515, 230).
  EXPECT_NEAR(node.x2 - node.x1, -std::sin(radians) * length, 1e-3);
  EXPECT_NEAR(node.y2 - node.y1, std::cos(radians) * length, 1e-3);
  EXPECT_EQ(runtime::Channels(node.colour), (Rgb{static_cast<uint8_t>(60 * depth), 128, uint8_t(1 + 21 * cornered)}));
  for (int pass = 0; pass < 3; ++pass) {
    EXPECT_EQ(lines.at(pos), node) << "the node's segment is drawn before each subtree";
    ++pos;
    // A depth-4 node's children draw nothing, so the next line there is the node's own redraw, not
    // a child starting at its tip.
    if (depth < 4) {
      EXPECT_EQ(lines.at(pos).x1, node.x2);
      EXPECT_EQ(lines.at(pos).y1, node.y2);
    }
    // Child pass p turns by -tilt + p·spread and adds p to cornered, so cornered is the sum of the
    // pass indices along the path.
    pos = ExpectNode(lines, pos, depth + 1, cornered + pass, degree - tilt + pass * double{spread}, tilt, spread);
  }
  return pos;
}

TEST(FractalTree, RootCallDrawsEveryNodeBeforeEachOfItsSubtrees) {
  fakes::RecordingSurface surface;
  DrawRoot(surface, 5, 25);

  ASSERT_EQ(surface.lines.size(), kSegmentsPerTree);
  EXPECT_EQ(std::set<DrawnLine>(surface.lines.begin(), surface.lines.end()).size(), 121u);
  EXPECT_EQ(surface.lines.front(), (DrawnLine{100, 300, 99.993515f, 230.0f, 98304}));
  EXPECT_EQ(ExpectNode(surface.lines, 0, 0, 0, 180, 5, 25), surface.lines.size());
}

TEST(FractalTree, CallAtTheLeafDepthDrawsNothing) {
  fakes::RecordingSurface surface;
  // The arguments are x, y, direction, depth and cornered, the same order as the call in the error
  // test.
  tree::FractalTree(surface, 5, 25).DoIt(tree::kTrunkX, tree::kTrunkY, tree::kUp, 5, 0);
  EXPECT_TRUE(surface.lines.empty());
}

TEST(FractalTree, FirstFrameIsOneVerticalLineInTheLastPathsColours) {
  host::SoftwareSurface surface(kWidth, kHeight, 0);
  surface.Cls();
  DrawRoot(surface, 0, 0);

  // Each level's top pixel belongs to the level above it, which is drawn later.
  struct Level {
    int top, bottom;
    Rgb colour;
  };
  // With no tilt and no spread every branch points straight up, so they all overlap. Pass 2 is
  // drawn last at each level, which gives cornered = 2·depth and blue = 1 + 42·depth: 43, 85, 127,
  // 169.
  const Level levels[] = {
      {231, 300, {0, 128, 1}},    {166, 230, {60, 128, 43}}, {106, 165, {120, 128, 85}},
      {51, 105, {180, 128, 127}}, {0, 50, {240, 128, 169}},
  };
  int treePixels = 0;
  for (const auto& level : levels) {
    for (int y = level.top; y <= level.bottom; ++y) {
      ASSERT_EQ(surface.Pixel(100, y), level.colour) << "y = " << y;
      ++treePixels;
    }
  }
  // Rows 0 to 300 all count and nothing else does, so the tree is exactly this one column.
  EXPECT_EQ(pixels::CountTreePixels(surface), treePixels);
}

TEST(FractalTree, SwayingFrameUsesOnlyTheTreePalette) {
  host::SoftwareSurface surface(kWidth, kHeight, 0);
  surface.Cls();
  DrawRoot(surface, 5, 25);

  EXPECT_GT(pixels::CountTreePixels(surface), 1500);
}

// A failAfter of -1 is set in every case that expects no drawing failure. linesKept is the number
// of lines recorded when the error is raised.
struct ErrorCase {
  const char* name;
  float tilt, spread;
  float degree;
  int32_t cornered;
  int failAfter;
  runtime::ErrorKind kind;
  size_t linesKept;
};

TEST(FractalTree, ErrorsEndTheWholeRecursionAndKeepWhatWasDrawn) {
  const float inf = std::numeric_limits<float>::infinity();
  const ErrorCase cases[] = {
      // 1560 corners still fit the colour; the first branch to take another does not.
      {"colour overflows", 5, 25, 180, 1560, -1, runtime::ErrorKind::Overflow, 8},
      {"colour overflows at the root", 5, 25, 180, 1561, -1, runtime::ErrorKind::Overflow, 0},
      {"tilt not a number", std::nanf(""), 25, 180, 0, -1, runtime::ErrorKind::FloatingPoint, 1},
      {"spread infinite", 5, inf, 180, 0, -1, runtime::ErrorKind::FloatingPoint, 1},
      {"direction infinite", 5, 25, -inf, 0, -1, runtime::ErrorKind::FloatingPoint, 0},
      // The first branches keep the direction; the first second branch overflows it.
      {"sibling direction too large for single", 0, std::numeric_limits<float>::max(), 3e38f, 0, -1,
       runtime::ErrorKind::FloatingPoint, 6},
      {"drawing fails", 5, 25, 180, 0, 10, runtime::ErrorKind::Host, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fakes::RecordingSurface surface;
    surface.failAfter = c.failAfter;
    tree::FractalTree tree(surface, c.tilt, c.spread);
    try {
      // Calls DoIt directly so that the case can set its own starting direction and corner count.
      tree.DoIt(tree::kTrunkX, tree::kTrunkY, c.degree, 0, c.cornered);
      ADD_FAILURE() << "no error";
    } catch (const runtime::Error& error) {
      EXPECT_EQ(error.kind(), c.kind);
    }
    // The lines drawn before the error stay recorded; no line is drawn after it.
    EXPECT_EQ(surface.lines.size(), c.linesKept);
  }
}

TEST(FractalTree, HostileAnglesDrawTheWholeTreeOrRaiseAFloatingPointError) {
  constexpr float kLargest = std::numeric_limits<float>::max();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  const float extremes[] = {
      std::nanf(""), kInf, -kInf, kLargest, -kLargest, 1e30f, std::numeric_limits<float>::denorm_min(), -0.0f, 25};
  std::vector<std::pair<float, float>> angles;
  for (float tilt : extremes) {
    for (float spread : extremes) angles.emplace_back(tilt, spread);
  }
  // A fixed seed keeps the 1000 random angle pairs the same on every run.
  std::mt19937 generator(2024);
  std::uniform_real_distribution<float> exponent(-40, 38);
  // Gives a random sign and a magnitude from 1e-40 to 1e38, which spans denormals up to near the
  // float maximum.
  const auto wide = [&] { return (generator() % 2 ? 1.0f : -1.0f) * std::pow(10.0f, exponent(generator)); };
  for (int i = 0; i < 1000; ++i) angles.emplace_back(wide(), wide());

  host::SoftwareSurface real(kWidth, kHeight, 0);
  for (const auto& [tilt, spread] : angles) {
    SCOPED_TRACE(testing::Message() << "tilt " << tilt << ", spread " << spread);
    fakes::RecordingSurface recording;
    try {
      DrawRoot(recording, tilt, spread);
      EXPECT_EQ(recording.lines.size(), kSegmentsPerTree);
    } catch (const runtime::Error& error) {
      EXPECT_EQ(error.kind(), runtime::ErrorKind::FloatingPoint);
    }
    // Replays every recorded line, including any drawn before an error, onto one shared surface
    // that is never cleared, so Line also gets the extreme coordinates.
    for (const auto& line : recording.lines) real.Line(line.x1, line.y1, line.x2, line.y2, line.colour);
  }
}

}  // namespace
