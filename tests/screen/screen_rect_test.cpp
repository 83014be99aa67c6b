// The rectangle type: its edges, and the unions and intersections that dirty regions, the
// key bar's changed buttons and clipping are made of.
#include <gtest/gtest.h>

#include <limits>

#include "screen_types.h"

namespace zukei {
namespace {

TEST(Rect, SizedRectanglesAndTheirEdges) {
  const PixelRect box = PixelRect::sized(10, 20, 30, 40);
  EXPECT_EQ(box, (PixelRect{10, 20, 40, 60}));
  EXPECT_EQ(box.width(), 30);
  EXPECT_EQ(box.height(), 40);
  EXPECT_TRUE(box.contains(10, 20));
  EXPECT_FALSE(box.contains(40, 30));  // right and bottom lie outside
  EXPECT_FALSE(box.contains(20, 60));
  EXPECT_EQ(box.moved(-10, 5), (PixelRect{0, 25, 30, 65}));
}

TEST(Rect, AnEmptyRectangleAddsNothingToAUnion) {
  const PixelRect a{0, 0, 10, 10};
  const PixelRect b{20, 5, 30, 8};
  const PixelRect none{50, 50, 50, 60};  // no width: empty wherever it lies
  EXPECT_EQ(a.united(b), (PixelRect{0, 0, 30, 10}));
  EXPECT_EQ(b.united(a), a.united(b));
  EXPECT_EQ(a.united(none), a);
  EXPECT_EQ(none.united(b), b);
  EXPECT_TRUE(PixelRect{}.united(PixelRect{}).empty());
}

TEST(Rect, IntersectionsAreEmptyWhereRectanglesDoNotMeet) {
  const PixelRect a{0, 0, 10, 10};
  EXPECT_EQ(a.intersected({5, -5, 20, 5}), (PixelRect{5, 0, 10, 5}));
  EXPECT_TRUE(a.intersected({10, 0, 20, 10}).empty());  // touching edges share no pixel
  EXPECT_TRUE(a.intersected({20, 20, 30, 30}).empty());
  // An edge that is no number leaves a rectangle with nothing inside.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_TRUE((Rect<double>{0, 0, nan, 1}).empty());
  const double beyond = std::numeric_limits<double>::infinity();
  EXPECT_EQ((Rect<double>{-beyond, 0, beyond, 2}).intersected({0, 0, 640, 445}),
            (Rect<double>{0, 0, 640, 2}));
}

}  // namespace
}  // namespace zukei
