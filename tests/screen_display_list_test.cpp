// What the screen keeps to compose again at another scale, and when the picture counts as
// changed.
#include <gtest/gtest.h>

#include "image_probe.h"
#include "screen.h"

namespace zukei {
namespace {

using test::colour;
using test::composed;
using test::worldPixel;

// One redraw of the first problem's figure, as the lesson does it after a key.
void drawFigure(Screen& screen, float turn) {
  screen.box(0, 70, 639, 399, 0);
  screen.segment(350, 280, 150, 280, 15);
  screen.segment(150, 280, 250, 124.3f, 15);
  screen.segment(250, 124.3f, 350, 280, 15);
  screen.segment(350, 280, 395 + turn, 210, 15);
  screen.segment(350, 280, 440, 280 + turn, 15);
  screen.segment(250, 280, 250, 436, 9);  // reaches below the world
  screen.polygon({{150, 280}, {350, 280}, {395 + turn, 210}}, 13);
  for (const char* label : {"Ａ", "Ｂ", "Ｃ", "Ｄ", "Ｅ"})
    screen.graphicText(350, 290 + turn, label, 15);
}

TEST(DisplayList, StaysBoundedOverALongRunOfRedrawsAndMarks) {
  Screen screen;
  screen.text(1, 1, "　△ＡＢＣと△ＡＤＥは、", 7);
  size_t afterFirstThousand = 0;
  Image image;
  for (int key = 0; key < 20000; ++key) {
    drawFigure(screen, float(key % 37));
    screen.circle(float(100 + key % 400), float(100 + key % 250), 3, 9);  // marks in the area
    screen.circle(20, 20, 3, 9);  // the same mark above the figure area again and again
    if (key % 100 == 0) screen.compose(1, image);  // some primitives drawn, some pending
    if (key == 999) afterFirstThousand = screen.displayListSize();
  }
  EXPECT_LE(screen.displayListSize(), afterFirstThousand);
  EXPECT_LE(screen.displayListSize(), 20u);
}

TEST(DisplayList, FigureAreaBoxDropsWhatItCoversAndKeepsWhatShowsAbove) {
  Screen screen;
  screen.circle(320, 200, 10, 9);
  screen.segment(0, 20, 0, 0, 15);  // above the figure area
  screen.circle(100, 70, 5, 11);    // straddles its top edge
  screen.segment(100, 100, 200, 100, 15);
  screen.box(0, 70, 639, 399, 0);
  EXPECT_EQ(screen.displayListSize(), 3u);
  const Image image = composed(screen, 2);
  EXPECT_EQ(worldPixel(image, 100, 66, 2), colour(11));  // the part above the edge stays
  EXPECT_EQ(worldPixel(image, 100, 72, 2), colour(0));
}

TEST(DisplayList, ATranslucentPolygonHidesNothingAndEachCopyBlends) {
  Screen screen;
  const std::vector<WorldPoint> triangle = {{150, 280}, {350, 280}, {250, 124}};
  screen.polygon(triangle, 13);
  Image once = composed(screen, 1);
  screen.polygon(triangle, 11);  // the same shape over it
  screen.polygon(triangle, 11);  // and again: not a repeat that changes nothing
  EXPECT_EQ(screen.displayListSize(), 3u);
  const Rgba inside = test::translucent(11, test::translucent(11, test::translucent(13, colour(0))));
  EXPECT_EQ(worldPixel(composed(screen, 1), 250, 230, 1), inside);
  EXPECT_NE(worldPixel(once, 250, 230, 1), inside);
}

TEST(DisplayList, ACircleHidesEarlierMarksInsideIt) {
  Screen screen;
  screen.circle(300, 200, 3, 9);
  screen.circle(302, 201, 2, 11);
  screen.circle(300, 200, 10, 13);
  EXPECT_EQ(screen.displayListSize(), 1u);
}

TEST(Revision, ChangesOnlyWhenThePictureDoes) {
  Screen screen;
  uint64_t revision = screen.revision();
  const auto changed = [&] {
    const bool result = screen.revision() != revision;
    revision = screen.revision();
    return result;
  };
  screen.box(0, 70, 639, 399, 0);  // black on black
  EXPECT_FALSE(changed());
  screen.clear();
  EXPECT_FALSE(changed());
  screen.circle(300, 200, 3, 9);
  EXPECT_TRUE(changed());
  screen.circle(300, 200, 3, 9);  // the pen held still
  EXPECT_FALSE(changed());
  screen.circle(300, 200, 3, 11);
  EXPECT_TRUE(changed());
  screen.segment(0, 500, 639, 500, 15);  // wholly below the image
  EXPECT_FALSE(changed());
  screen.text(0, 0, "A", 7);
  EXPECT_TRUE(changed());
  screen.text(0, 0, "A", 7);
  EXPECT_FALSE(changed());
  screen.clear();
  EXPECT_TRUE(changed());
  screen.clear();
  EXPECT_FALSE(changed());
}

}  // namespace
}  // namespace zukei
