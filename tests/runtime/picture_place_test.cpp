// Where the picture sits in the window and what the pointer reports.
#include <gtest/gtest.h>

#include "screen.h"
#include "picture_place.h"

namespace zukei {
namespace {

TEST(WindowGeometry, AWindowOfThePictureSizeShowsItAtThatScaleWithoutBorders) {
  for (double scale : {1.0, 1.5, 2.0, 3.0}) {
    // The window is built from the picture's own size at each scale, so the fit has to give that
    // scale back exactly, 1.5 included, with no pixel left over for a border.
    const Viewport v = fitPicture(Screen::imageWidth(scale), Screen::imageHeight(scale));
    EXPECT_EQ(v.scale, scale);
    EXPECT_EQ(v.area.left, 0);
    EXPECT_EQ(v.area.top, 0);
    EXPECT_EQ(v.area.width(), Screen::imageWidth(scale));
    EXPECT_EQ(v.area.height(), Screen::imageHeight(scale));
  }
}

TEST(WindowGeometry, OtherShapesAreLetterboxedAndCentred) {
  struct Case {
    int width, height;
    bool barsLeftRight;
  };
  // The wide shapes (1920 by 1080, 3000 by 445) are limited by their height and the tall ones by
  // their width, so both branches below run.
  for (const Case c : {Case{1920, 1080, true}, Case{1280, 1024, false}, Case{800, 2000, false},
                       Case{3000, 445, true}}) {
    const Viewport v = fitPicture(c.width, c.height);
    EXPECT_LE(v.area.right, c.width);
    EXPECT_LE(v.area.bottom, c.height);
    // The picture touches two opposite sides (to the pixel) and is centred between the others.
    if (c.barsLeftRight) {
      EXPECT_NEAR(v.area.height(), c.height, 1) << c.width << "x" << c.height;
      // The pixel of tolerance leaves room for rounding the scaled size and for an odd remainder
      // that cannot be halved evenly.
      EXPECT_NEAR(v.area.left, (c.width - v.area.width()) / 2, 1);
    } else {
      EXPECT_NEAR(v.area.width(), c.width, 1) << c.width << "x" << c.height;
      EXPECT_NEAR(v.area.top, (c.height - v.area.height()) / 2, 1);
    }
  }
}

TEST(WindowGeometry, ATinyWindowStillGetsAPicture) {
  const Viewport v = fitPicture(10, 10);
  EXPECT_GT(v.area.width(), 0);
  EXPECT_GT(v.area.height(), 0);
}

TEST(WindowGeometry, PointerReportsWorldXAndDisplayYClampedToThePicture) {
  Viewport v;
  // Set by hand, away from the origin, so the result depends on subtracting the corner as well as
  // dividing by the scale.
  v.area = PixelRect::sized(100, 20, Screen::imageWidth(2), Screen::imageHeight(2));
  v.scale = 2;
  struct Case {
    double px, py;
    int32_t x, y;
  };
  // Fractions of a unit are dropped, not rounded: 1279.5 pixels from the left edge is 639.75 units
  // at scale 2, reported as 639.
  const Case cases[] = {
      {100, 20, 0, 0},          // the picture's corner
      {100 + 2 * 320 + 1, 20 + 2 * 200 + 1, 320, 200},
      {100 + 2 * 639 + 1.5, 20, 639, 0},
      {0, 0, 0, 0},             // in the left bar, above: nearest edge
      {5000, 5000, 639, maxPointerY()},
      {99.9, 20 + 2 * 10, 0, 10},
  };
  for (const Case& c : cases) {
    const PointerUnits p = pointerUnits(v, c.px, c.py);
    EXPECT_EQ(p.x, c.x) << c.px << "," << c.py;
    EXPECT_EQ(p.y, c.y) << c.px << "," << c.py;
  }
}

TEST(WindowGeometry, TheLowestPointerYLandsInsideTheWorld) {
  // The two bounds admit only 443: it gives about 398.26, while 444 gives 399.16 and 442 gives
  // 397.36.
  const double worldY = double(0.899f) * maxPointerY();
  EXPECT_LE(worldY, 399.0);
  EXPECT_GT(worldY, 398.0);
}

}  // namespace
}  // namespace zukei
