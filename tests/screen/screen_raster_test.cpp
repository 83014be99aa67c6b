// Where each graphics primitive lands on the display, at the scales the consoles use.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "image_probe.h"
#include "primitive.h"
#include "screen.h"

namespace zukei {
namespace {

using test::colour;
using test::composed;
using test::pixel;
using test::worldPixel;

class RasterAtScale : public ::testing::TestWithParam<double> {
 protected:
  double scale() const { return GetParam(); }
  int displayRow(double worldY) const {
    return int(std::floor((worldY + 0.5) * scale() / kVerticalFactor));
  }
  int displayColumn(double worldX) const { return int(std::floor((worldX + 0.5) * scale())); }
  Screen screen;
};

TEST_P(RasterAtScale, ImageCoversTheWorldStretchedVertically) {
  const Image image = composed(screen, scale());
  EXPECT_EQ(image.width, int(std::lround(640 * scale())));
  EXPECT_EQ(image.height, int(std::lround(400 * scale() / kVerticalFactor)));
  EXPECT_EQ(pixel(image, 0, 0), colour(0));
}

TEST_P(RasterAtScale, HorizontalSegmentIsOneAndAHalfWorldUnitsThick) {
  screen.segment(100, 200, 300, 200, 15);
  const Image image = composed(screen, scale());
  const int x = displayColumn(200);
  int lit = 0;
  for (int y = 0; y < image.height; ++y) lit += pixel(image, x, y) == colour(15);
  EXPECT_EQ(lit, int(std::max(1.0, std::round(1.5 * scale()))));
  EXPECT_EQ(worldPixel(image, 200, 200, scale()), colour(15));
  EXPECT_EQ(worldPixel(image, 200, 198, scale()), colour(0));
  EXPECT_EQ(worldPixel(image, 98, 200, scale()), colour(0));
  EXPECT_EQ(worldPixel(image, 302, 200, scale()), colour(0));
}

TEST_P(RasterAtScale, DiagonalSegmentHasNoGaps) {
  screen.segment(150, 280, 250, 124.288635f, 15);
  const Image image = composed(screen, scale());
  for (int x = displayColumn(150); x <= displayColumn(250); ++x) {
    int lit = 0;
    for (int y = 0; y < image.height; ++y) lit += pixel(image, x, y) == colour(15);
    EXPECT_GE(lit, 1) << "column " << x;
  }
  for (int y = displayRow(124.288635); y <= displayRow(280); ++y) {
    int lit = 0;
    for (int x = 0; x < image.width; ++x) lit += pixel(image, x, y) == colour(15);
    EXPECT_GE(lit, 1) << "row " << y;
  }
}

TEST_P(RasterAtScale, BoxCoversItsCornersUnitsAndReachesTheImageEdges) {
  screen.box(639, 399, 0, 70, 15);  // corners in either order
  const Image image = composed(screen, scale());
  const int top = int(std::ceil(70 * scale() / kVerticalFactor - 0.5));
  EXPECT_EQ(pixel(image, 0, top), colour(15));
  EXPECT_EQ(pixel(image, 0, top - 1), colour(0));
  EXPECT_EQ(pixel(image, image.width - 1, image.height - 1), colour(15));
  EXPECT_EQ(worldPixel(image, 70, 70, scale()), colour(15));
  EXPECT_EQ(worldPixel(image, 70, 69, scale()), colour(0));
}

TEST_P(RasterAtScale, InnerBoxStopsAfterItsLastUnit) {
  screen.box(100, 100, 199, 149, 13);
  const Image image = composed(screen, scale());
  EXPECT_EQ(worldPixel(image, 100, 100, scale()), colour(13));
  EXPECT_EQ(worldPixel(image, 199, 149, scale()), colour(13));
  EXPECT_EQ(worldPixel(image, 200, 120, scale()), colour(0));
  EXPECT_EQ(worldPixel(image, 150, 150, scale()), colour(0));
  EXPECT_EQ(worldPixel(image, 99, 120, scale()), colour(0));
}

TEST_P(RasterAtScale, CircleIsFilledAndRoundOnTheDisplay) {
  screen.circle(320, 200, 20, 11);
  const Image image = composed(screen, scale());
  const double cx = 320.5 * scale();
  const double cy = 200.5 * scale() / kVerticalFactor;
  const double r = 20 * scale();
  const auto at = [&](double dx, double dy) {
    return pixel(image, int(std::floor(cx + dx)), int(std::floor(cy + dy)));
  };
  EXPECT_EQ(at(0, 0), colour(11));
  for (const auto& [dx, dy] : {std::pair{1.0, 0.0}, {-1.0, 0.0}, {0.0, 1.0}, {0.0, -1.0}}) {
    EXPECT_EQ(at(dx * (r - 1.5), dy * (r - 1.5)), colour(11)) << dx << "," << dy;
    EXPECT_EQ(at(dx * (r + 1.5), dy * (r + 1.5)), colour(0)) << dx << "," << dy;
  }
  EXPECT_EQ(at(0.7 * r - 1, 0.7 * r - 1), colour(11));
  EXPECT_EQ(at(0.72 * r + 1.5, 0.72 * r + 1.5), colour(0));
}

TEST_P(RasterAtScale, TinyCircleStillShows) {
  screen.circle(100, 100, 0.1f, 15);
  EXPECT_EQ(worldPixel(composed(screen, scale()), 100, 100, scale()), colour(15));
}

TEST_P(RasterAtScale, PolygonIsTranslucentWithASolidBorderInsideItsEdges) {
  screen.segment(200, 250, 300, 250, 15);  // under the polygon
  screen.polygon({{150, 280}, {350, 280}, {250, 124.288635f}}, 13);
  const Image image = composed(screen, scale());
  EXPECT_EQ(worldPixel(image, 250, 230, scale()), test::translucent(13, colour(0)));
  EXPECT_EQ(worldPixel(image, 250, 250, scale()), test::translucent(13, colour(15)));
  EXPECT_EQ(worldPixel(image, 250, 290, scale()), colour(0));
  EXPECT_EQ(worldPixel(image, 160, 140, scale()), colour(0));
  // Up from the bottom edge at x 250: outside, then the half line the edge's own line would
  // cover (left as it was), then the solid border one line wide, then the translucent inside.
  const int x = displayColumn(250);
  const double edge = 280.5 * scale() / kVerticalFactor;
  const double line = std::max(1.0, std::round(1.5 * scale()));
  for (int y = int(edge - 3 * line) - 2; y < int(edge) + 3; ++y) {
    const double fromEdge = edge - (y + 0.5);
    Rgba expected = test::translucent(13, colour(0));
    if (fromEdge <= 0) expected = colour(0);
    if (fromEdge > 0 && fromEdge < line / 2) expected = test::translucent(13, colour(0));
    if (fromEdge >= line / 2 && fromEdge <= 1.5 * line) expected = colour(13);
    EXPECT_EQ(pixel(image, x, y), expected) << "row " << y << ", " << fromEdge << " from the edge";
  }
}

TEST(Raster, LinesAreAtLeastThreePixelsWideOnA1080pScreen) {
  // The scale of a 1920 x 1080 screen: the picture fills its height.
  const double scale = 1080 * kVerticalFactor / 400;
  EXPECT_GE(strokeWidthPixels(scale), 3);
  // And they grow with the scale.
  double last = 0;
  for (double s : {0.25, 0.5, 1.0, 1.37, 2.0, scale, 3.0, 4.0, 6.0, 12.0}) {
    EXPECT_GE(strokeWidthPixels(s), last) << s;
    last = strokeWidthPixels(s);
  }
  EXPECT_EQ(strokeWidthPixels(12), 18);
}

TEST_P(RasterAtScale, ColourZeroErases) {
  screen.box(0, 70, 639, 399, 15);
  screen.circle(320, 200, 30, 0);
  screen.segment(0, 300, 639, 300, 0);
  const Image image = composed(screen, scale());
  EXPECT_EQ(worldPixel(image, 320, 200, scale()), colour(0));
  EXPECT_EQ(worldPixel(image, 100, 300, scale()), colour(0));
  EXPECT_EQ(worldPixel(image, 100, 200, scale()), colour(15));
}

TEST_P(RasterAtScale, LaterDrawingReplacesEarlier) {
  screen.circle(320, 200, 30, 9);
  screen.circle(320, 200, 10, 13);
  const Image image = composed(screen, scale());
  EXPECT_EQ(worldPixel(image, 320, 200, scale()), colour(13));
  EXPECT_EQ(worldPixel(image, 320, 180, scale()), colour(9));
}

TEST_P(RasterAtScale, ShapesOffTheWorldAreClipped) {
  constexpr float kHuge = 3e38f;
  screen.segment(250, 280, 250, 436, 9);  // the turned copy can reach below the world
  screen.segment(-kHuge, -kHuge, kHuge, kHuge, 15);
  screen.circle(-50, -50, 1e30f, 3);
  screen.circle(std::numeric_limits<float>::quiet_NaN(), 0, 5, 15);
  screen.polygon({{-1000, -1000}, {2000, 100}, {100, 3000}}, 5);
  screen.box(-kHuge, 500, kHuge, kHuge, 7);
  const Image image = composed(screen, scale());
  EXPECT_EQ(image.width, Screen::imageWidth(scale()));
}

TEST_P(RasterAtScale, IncrementalComposeMatchesComposingFromScratch) {
  screen.segment(150, 280, 250, 124, 15);
  screen.graphicText(350, 290, "Ａ", 15);
  Image image;
  screen.compose(scale(), image);
  screen.box(0, 70, 639, 399, 0);
  screen.segment(150, 280, 350, 280, 15);
  screen.circle(300, 250, 5, 9);
  screen.graphicText(150, 260, "Ｃ", 15);
  screen.text(1, 1, "　△ＡＢＣ", 7);
  screen.compose(scale(), image);

  Screen fresh;
  fresh.segment(150, 280, 350, 280, 15);
  fresh.circle(300, 250, 5, 9);
  fresh.graphicText(150, 260, "Ｃ", 15);
  fresh.text(1, 1, "　△ＡＢＣ", 7);
  EXPECT_EQ(image.rgba, composed(fresh, scale()).rgba);

  // Another scale and back gives the same picture again.
  composed(screen, scale() + 0.5);
  EXPECT_EQ(composed(screen, scale()).rgba, image.rgba);
}

INSTANTIATE_TEST_SUITE_P(Scales, RasterAtScale, ::testing::Values(1.0, 2.0, 3.0, 1.37));

TEST(Raster, ScaleOutsideTheSupportedRangeGivesAnEmptyImage) {
  Screen screen;
  screen.segment(0, 0, 639, 399, 15);
  for (double scale : {0.0, -1.0, 0.1, 100.0, std::numeric_limits<double>::quiet_NaN()}) {
    const Image image = composed(screen, scale);
    EXPECT_EQ(image.width, 0) << scale;
    EXPECT_TRUE(image.rgba.empty()) << scale;
  }
}

TEST(Palette, ColourNumbersOutsideTheRangeWrap) {
  EXPECT_EQ(paletteIndex(15), 15);
  EXPECT_EQ(paletteIndex(16), 0);
  EXPECT_EQ(paletteIndex(17), 1);
  EXPECT_EQ(paletteIndex(-1), 15);
  EXPECT_EQ(paletteIndex(std::numeric_limits<int>::min()), 0);
  Screen screen;
  screen.circle(320, 200, 10, 16 + 13);
  EXPECT_EQ(worldPixel(composed(screen, 1), 320, 200, 1), colour(13));
}

}  // namespace
}  // namespace zukei
