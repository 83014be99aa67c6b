// What the screen keeps to compose again at another scale, and when the picture counts as
// changed.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "display_list.h"
#include "image_probe.h"
#include "raster.h"
#include "screen.h"
#include "screen_random_drawing.h"

namespace zukei {
namespace {

using test::colour;
using test::composed;
using test::worldPixel;

// Shapes drawn in order onto a black image.
template <class ForEach>
Image drawn(double scale, ForEach forEach) {
  Image image;
  Canvas::reset(image, Screen::imageWidth(scale), Screen::imageHeight(scale), colour(0));
  Canvas canvas(image);
  GlyphCache glyphs;
  glyphs.setScale(scale);
  forEach([&](const Primitive& shape) { drawPrimitive(shape, scale, canvas, glyphs); });
  return image;
}

// Every shape ever drawn, none dropped: what the display list has to show.
Image everything(const std::vector<Primitive>& shapes, double scale) {
  return drawn(scale, [&](const auto& draw) {
    for (const Primitive& shape : shapes) draw(shape);
  });
}

Image kept(const DisplayList& list, double scale) {
  return drawn(scale, [&](const auto& draw) { list.forEach(draw); });
}

// A long pen trail, then a long run of random drawing, given to a list and remembered whole.
struct LongDrawing {
  DisplayList list;
  std::vector<Primitive> all;
  size_t flattenedByTheTrail = 0;
  LongDrawing(unsigned seed, int trail, int random) {
    test::RandomDrawing drawing(seed);
    for (int i = 0; i < trail + random; ++i) {
      if (i == trail) flattenedByTheTrail = list.flattenedCount();
      for (Primitive& shape : i < trail ? std::vector{drawing.penMark()} : drawing.next()) {
        all.push_back(shape);
        list.add(std::move(shape));
      }
    }
  }
};

TEST(DisplayList, DropsAndFlattensOnlyWhatCannotShowAtAnyScale) {
  const LongDrawing run(7, 3000, 3000);
  EXPECT_GT(run.flattenedByTheTrail, 1000u);
  EXPECT_LT(run.list.size(), run.all.size() / 4);
  for (double scale : {0.25, 1.0, 1.37, 2.5})
    EXPECT_EQ(kept(run.list, scale).rgba, everything(run.all, scale).rgba) << "scale " << scale;
}

class RegionLookup : public ::testing::TestWithParam<std::pair<int, int>> {};

// After a pen trail alone (most of it flattened) and after a mixed run.
INSTANTIATE_TEST_SUITE_P(TrailThenRandom, RegionLookup,
                         ::testing::Values(std::pair{3000, 0}, std::pair{2000, 2000}));

TEST_P(RegionLookup, ShapesMeetingARegionDrawItAsTheWholeListDoes) {
  const LongDrawing run(11, GetParam().first, GetParam().second);
  constexpr double kScale = 1.37;
  const Image whole = kept(run.list, kScale);
  test::RandomDrawing random(3);
  for (int i = 0; i < 40; ++i) {
    const int left = random.uniform(0, whole.width - 1);
    const int top = random.uniform(0, whole.height - 1);
    const PixelRect region{left, top, std::min(whole.width, left + random.uniform(1, 300)),
                           std::min(whole.height, top + random.uniform(1, 300))};
    Image image = whole;
    const PixelBuffer buffer{image.rgba.data(), image.width, image.height,
                             size_t(image.width) * 4, PixelFormat::rgbaBytes()};
    Canvas canvas(buffer, region);
    canvas.fillRect(region.left, region.top, region.right, region.bottom, colour(0));
    GlyphCache glyphs;
    glyphs.setScale(kScale);
    // The region's pixels in display units, a pixel wider on every side.
    run.list.forEachMeeting({(region.left - 1) / kScale, (region.top - 1) / kScale,
                             (region.right + 1) / kScale, (region.bottom + 1) / kScale},
                            [&](const Primitive& shape) {
                              drawPrimitive(shape, kScale, canvas, glyphs);
                            });
    EXPECT_EQ(image.rgba, whole.rgba) << "region " << region.left << "," << region.top << " "
                                      << region.right << "," << region.bottom;
  }
}

TEST(DisplayList, ALongTrailIsFlattenedAndTheFigureAreaBoxStillDropsIt) {
  Screen screen;
  // A trail that never crosses itself: no mark hides another.
  for (int i = 0; i < 20000; ++i) {
    const float x = float(10 + (i % 300) * 2);
    const float y = i < 10000 ? float(10 + (i / 300)) : float(100 + (i / 300) * 4);
    screen.circle(x, y, 3, 9 + i % 2);
  }
  EXPECT_EQ(screen.displayListSize(), 20000u);
  EXPECT_LE(screen.displayListSize() - screen.flattenedCount(), 1024u);
  screen.box(0, 70, 639, 399, 0);  // covers the second half of the trail
  EXPECT_EQ(screen.displayListSize(), 10001u);
  const Image image = composed(screen, 1);
  EXPECT_NE(worldPixel(image, 10, 10, 1), colour(0));  // the marks' colours, blended at edges
  EXPECT_EQ(worldPixel(image, 10, 140, 1), colour(0));
}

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

TEST(DisplayList, ACircleHidesEarlierMarksInsideItsSolidCore) {
  Screen screen;
  screen.circle(300, 200, 3, 9);
  screen.circle(302, 201, 2, 11);
  screen.circle(300, 200, 10, 13);  // the marks lie within its smooth edge at small scales
  EXPECT_EQ(screen.displayListSize(), 3u);
  screen.circle(300, 200, 24, 13);
  EXPECT_EQ(screen.displayListSize(), 1u);
}

TEST(DisplayList, ACopyOfTheSameColourReplacesTheEarlierOneAndTheFrameFollows) {
  // The same mark again after others: the copy stands for the earlier one, and a frame that
  // was drawn with both is drawn again there, equal to the picture composed afresh.
  for (double scale : {1.0, 2.43}) {
    Screen screen;
    Image frame;
    screen.circle(300, 200, 5, 9);
    screen.segment(290, 200, 330, 210, 15);
    screen.update(scale, frame);
    screen.circle(300, 200, 5, 9);
    EXPECT_EQ(screen.displayListSize(), 2u);
    screen.circle(300, 200, 5, 11);  // another colour: the first shows at its edge
    EXPECT_EQ(screen.displayListSize(), 3u);
    screen.segment(290, 200, 330, 210, 15);
    EXPECT_EQ(screen.displayListSize(), 3u);
    screen.update(scale, frame);
    EXPECT_EQ(frame.rgba, composed(screen, scale).rgba) << scale;
  }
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

// The text plane's own revision: a page reads its rows back only when it changed.
TEST(Revision, OfTheTextChangesOnlyWhenACellDoes) {
  Screen screen;
  screen.text(0, 0, "A", 7);
  const auto kept = screen.content();
  struct Step {
    const char* what;
    std::function<void()> act;
    bool changes;
  };
  const std::vector<Step> steps = {
      {"a shape", [&] { screen.circle(300, 200, 3, 9); }, false},
      {"a graphic text", [&] { screen.graphicText(10, 10, "B", 7); }, false},
      {"the same text", [&] { screen.text(0, 0, "A", 7); }, false},
      {"another colour", [&] { screen.text(0, 0, "A", 15); }, true},
      {"another text", [&] { screen.text(0, 1, "ＢＤ", 7); }, true},
      {"erasing an empty end", [&] { screen.eraseToEndOfRow(5, 1); }, false},
      {"erasing text", [&] { screen.eraseToEndOfRow(1, 1); }, true},
      {"content put back", [&] { screen.restore(*kept); }, true},
      {"a box over it", [&] { screen.box(0, 0, 639, 399, 2); }, false},
      {"clearing", [&] { screen.clear(); }, true},
      {"clearing again", [&] { screen.clear(); }, false},
  };
  for (const Step& step : steps) {
    const uint64_t before = screen.textRevision();
    step.act();
    EXPECT_EQ(screen.textRevision() != before, step.changes) << step.what;
  }
}

}  // namespace
}  // namespace zukei
