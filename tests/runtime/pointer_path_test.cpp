// The positions between two pointer positions reported with the button held: close enough
// for an unbroken pen trail, on the straight line, and no more of them than needed.
#include "pointer_path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

namespace zukei {
namespace {

// from, the path, to.
std::vector<PointerUnits> wholePath(PointerUnits from, PointerUnits to, double radius) {
  std::vector<PointerUnits> all{from};
  for (PointerUnits p : pointerPath(from, to, radius)) all.push_back(p);
  all.push_back(to);
  return all;
}

TEST(PointerPath, StepsStayWithinTheRadiusAndOnTheLine) {
  struct Case {
    PointerUnits from, to;
    double radius;
  };
  const Case cases[] = {
      {{100, 200}, {500, 200}, 3},  // a fast stroke across
      {{500, 200}, {100, 200}, 3},  // the same way back
      {{10, 10}, {400, 300}, 1},    // the smallest pen, diagonally
      {{639, 0}, {0, 443}, 10},     // the largest pen, corner to corner
      {{300, 100}, {301, 400}, 2},  // nearly vertical
      {{50, 50}, {57, 53}, 5},
      {{0, 0}, {-20, 7}, 4},        // negative units do not occur, but work the same
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "(" << c.from.x << "," << c.from.y << ") to (" << c.to.x
                                      << "," << c.to.y << ") radius " << c.radius);
    const std::vector<PointerUnits> all = wholePath(c.from, c.to, c.radius);
    const int32_t step = pathStep(c.radius);
    const double dx = c.to.x - c.from.x, dy = c.to.y - c.from.y;
    const double length = std::hypot(dx, dy);
    for (size_t i = 1; i < all.size(); ++i) {
      const int32_t sx = all[i].x - all[i - 1].x, sy = all[i].y - all[i - 1].y;
      EXPECT_LE(std::abs(sx), step) << "step " << i;
      EXPECT_LE(std::abs(sy), step) << "step " << i;
      // Never farther apart than the radius (sqrt 2 at the smallest), so neighbouring circles
      // overlap; and always forward, never back or standing still.
      EXPECT_LE(std::hypot(sx, sy), std::max(c.radius, std::sqrt(2.0)) + 1e-9) << "step " << i;
      EXPECT_GT(sx * dx + sy * dy, 0) << "step " << i;
    }
    // Each position is the line's point rounded: within half a unit along each axis.
    for (size_t i = 1; i + 1 < all.size(); ++i) {
      const double across = std::abs((all[i].x - c.from.x) * dy - (all[i].y - c.from.y) * dx) / length;
      EXPECT_LE(across, std::sqrt(0.5) + 1e-9) << "position " << i;
    }
    // As few as the step allows.
    const int32_t longest = std::max(std::abs(c.to.x - c.from.x), std::abs(c.to.y - c.from.y));
    EXPECT_EQ(all.size() - 1, size_t((longest + step - 1) / step));
  }
}

TEST(PointerPath, StepGrowsWithTheRadius) {
  struct Case {
    double radius;
    int32_t step;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const Case& c : {Case{1, 1}, Case{2, 1}, Case{3, 2}, Case{4, 2}, Case{5, 3}, Case{10, 7},
                        Case{0.5, 1}, Case{0, 1}, Case{-3, 1}, Case{nan, 1}})
    EXPECT_EQ(pathStep(c.radius), c.step) << c.radius;
}

TEST(PointerPath, NothingBetweenPositionsAlreadyCloseEnough) {
  EXPECT_TRUE(pointerPath({100, 100}, {100, 100}, 3).empty());
  EXPECT_TRUE(pointerPath({100, 100}, {102, 98}, 3).empty());  // one step of 2
  EXPECT_EQ(pointerPath({100, 100}, {103, 100}, 3).size(), 1u);
  EXPECT_TRUE(pointerPath({100, 100}, {101, 101}, 1).empty());  // diagonal neighbours
}

TEST(PointerPath, AnyDistanceGivesABoundedPath) {
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  const std::vector<PointerUnits> path = pointerPath({kMin, kMin}, {kMax, kMax}, 1);
  EXPECT_EQ(path.size(), kMaxPathPositions);
  for (size_t i = 1; i < path.size(); ++i) EXPECT_GT(path[i].x, path[i - 1].x);
  EXPECT_EQ(pointerPath({0, 0}, {kMax, 0}, 1e300).size(), kMaxPathPositions);
}

}  // namespace
}  // namespace zukei
