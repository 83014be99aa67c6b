// Where each graphics primitive lands on the display, at the scales the consoles use.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "display_list.h"
#include "image_probe.h"
#include "primitive.h"
#include "raster.h"
#include "screen.h"

namespace zukei {
namespace {

using test::colour;
using test::composed;
using test::pixel;
using test::worldPixel;

// Draws shapes on a Screen, composes the picture at a given scale and checks pixels against where
// the shapes should fall. The fixture gives each parameterised test a fresh Screen and turns world
// positions into image columns and rows, dividing rows by kVerticalFactor because the display
// stretches the world vertically. Edges are smooth, so many checks keep a pixel or two away from
// an edge or work out its coverage. Other tests compare whole images: incremental updates against
// a picture composed at once, and polygons painted from a kept mask against polygons weighed
// directly.
class RasterAtScale : public ::testing::TestWithParam<double> {
 protected:
  double scale() const { return GetParam(); }
  // Adding 0.5 aims at the middle of the world unit, and floor then picks the pixel row holding
  // that point, so the probe stays clear of the unit's own edges.
  int displayRow(double worldY) const {
    return int(std::floor((worldY + 0.5) * scale() / kVerticalFactor));
  }
  // At scale 1.37 world column 200 becomes 200.5 * 1.37 = 274.685, so pixel column 274.
  int displayColumn(double worldX) const { return int(std::floor((worldX + 0.5) * scale())); }
  Screen screen;
};

TEST_P(RasterAtScale, ImageCoversTheWorldStretchedVertically) {
  const Image image = composed(screen, scale());
  EXPECT_EQ(image.width, int(std::lround(640 * scale())));
  EXPECT_EQ(image.height, int(std::lround(400 * scale() / kVerticalFactor)));
  EXPECT_EQ(pixel(image, 0, 0), colour(0));
}

TEST_P(RasterAtScale, HorizontalSegmentsAreAsWideAsTheirKindSmoothlyEdged) {
  screen.segment(100, 200, 300, 200, 15);
  screen.segment(100, 300, 300, 300, 9);  // a proof line: heavier
  const Image image = composed(screen, scale());
  const int x = displayColumn(200);
  const Primitive figure{Primitive::Kind::Segment, 15, {}, 0, {}};
  const Primitive proof{Primitive::Kind::Segment, 9, {}, 0, {}};
  double width = 0;
  // Adding up coverage down one column measures the line's width in pixels, fractions included: a
  // fully covered pixel adds 1 and a half covered one about 0.5. This needs a background without
  // green and a line colour with full green; the proof line below is measured in blue for the same
  // reason. Row 250 lies between the two lines, so neither sum picks up the other.
  for (int y = 0; y < displayRow(250); ++y) width += pixel(image, x, y).g / 255.0;
  EXPECT_NEAR(width, segmentWidth(figure, scale()), 0.02);
  width = 0;
  for (int y = displayRow(250); y < image.height; ++y) width += pixel(image, x, y).b / 255.0;
  EXPECT_NEAR(width, segmentWidth(proof, scale()), 0.02);
  EXPECT_NEAR(segmentWidth(proof, scale()), 1.5 * segmentWidth(figure, scale()), 1e-9);
  EXPECT_EQ(worldPixel(image, 200, 200, scale()), colour(15));
  EXPECT_EQ(worldPixel(image, 200, 300, scale()), colour(9));
  EXPECT_EQ(worldPixel(image, 200, 198, scale()), colour(0));
  // Two units past either end must be empty, which limits how far the ends may stick out.
  EXPECT_EQ(worldPixel(image, 98, 200, scale()), colour(0));
  EXPECT_EQ(worldPixel(image, 302, 200, scale()), colour(0));
}

TEST_P(RasterAtScale, DiagonalSegmentHasNoGaps) {
  screen.segment(150, 280, 250, 124.288635f, 15);
  const Image image = composed(screen, scale());
  for (int x = displayColumn(150); x <= displayColumn(250); ++x) {
    int lit = 0;
    // Only pixels of exactly the full colour count, so a column or row crossed by nothing but
    // blended edge pixels fails as a gap. Columns alone would not do: this line is steeper than 45
    // degrees, so a missing row could go unseen in a column that has other lit pixels.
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
  // The first row whose centre is not above the box's top edge. Were the edge at 155.6,
  // ceil(155.1) would give row 156, while the centre of row 155, at 155.5, still lies above the
  // edge.
  const int top = int(std::ceil(70 * scale() / kVerticalFactor - 0.5));
  EXPECT_EQ(pixel(image, 0, top), colour(15));
  EXPECT_EQ(pixel(image, 0, top - 1), colour(0));
  EXPECT_EQ(pixel(image, image.width - 1, image.height - 1), colour(15));
  EXPECT_EQ(worldPixel(image, 70, 70, scale()), colour(15));
  EXPECT_EQ(worldPixel(image, 70, 69, scale()), colour(0));
}

TEST_P(RasterAtScale, InnerBoxStopsAfterItsLastUnit) {
  // Both corners name units that are covered, so the box ends where units 200 and 150 begin, and
  // the probes there must find background.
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
  // The radius is not divided by kVerticalFactor, unlike the centre's y: the circle is round in
  // display pixels, not in world units.
  const double r = 20 * scale();
  const auto at = [&](double dx, double dy) {
    return pixel(image, int(std::floor(cx + dx)), int(std::floor(cy + dy)));
  };
  EXPECT_EQ(at(0, 0), colour(11));
  for (const auto& [dx, dy] : {std::pair{1.0, 0.0}, {-1.0, 0.0}, {0.0, 1.0}, {0.0, -1.0}}) {
    // Staying 1.5 pixels inside or outside the rim keeps the probe off the blended edge pixels.
    EXPECT_EQ(at(dx * (r - 1.5), dy * (r - 1.5)), colour(11)) << dx << "," << dy;
    EXPECT_EQ(at(dx * (r + 1.5), dy * (r + 1.5)), colour(0)) << dx << "," << dy;
  }
  // The diagonal tells a circle from a square or a diamond. At scale 1, r is 20: offsets of 13 lie
  // 18.4 from the centre, inside, and offsets of 15.9 lie 22.5 away, outside.
  EXPECT_EQ(at(0.7 * r - 1, 0.7 * r - 1), colour(11));
  EXPECT_EQ(at(0.72 * r + 1.5, 0.72 * r + 1.5), colour(0));
}

TEST_P(RasterAtScale, TinyCircleStillShows) {
  // At scale 1 this circle is 0.2 pixels across, so plain coverage would leave only a faint dot;
  // the full colour is expected all the same.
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
  // Inside the triangle's bounding box but left of its sloping side, which is near x 240 at this
  // height.
  EXPECT_EQ(worldPixel(image, 160, 140, scale()), colour(0));
  // Up from the bottom edge at x 250: outside, then the band a line along the edge and a
  // proof line's margin would cover (left translucent), then the solid border one figure
  // line wide with smooth sides, then the translucent inside.
  const int x = displayColumn(250);
  // Vertices sit at unit centres, so the bottom edge at y 280 lies at 280.5 before scaling.
  const double edge = 280.5 * scale() / kVerticalFactor;
  const double from = polygonBorderFrom(scale()), to = polygonBorderTo(scale());
  EXPECT_NEAR(to - from, figureLineWidth(scale()), 1e-9);
  const Rgba tint = test::translucent(13, colour(0));
  for (int y = int(edge - to) - 3; y < int(edge) + 3; ++y) {
    const double fromEdge = edge - (y + 0.5);
    // Expected coverage of a pixel one unit high by a band from `from` to `to`: 0.5 with its
    // centre on a side, 1 from half a pixel inside, 0 from half a pixel outside. Were the band to
    // run from 10.9 to 19.2, a centre 11.2 from the edge would give 0.5 + 0.3 = 0.8.
    const double border = std::clamp(0.5 + std::min(fromEdge - from, to - fromEdge), 0.0, 1.0);
    const Rgba seen = pixel(image, x, y);
    // The tint's own outer edge is not blended here: a row whose centre is on or past the edge is
    // plain background, and the next row inside already has the full tint.
    if (fromEdge <= 0) {
      EXPECT_EQ(seen, colour(0)) << "row " << y;
    } else if (border == 0 || border == 1) {
      EXPECT_EQ(seen, border == 1 ? colour(13) : tint) << "row " << y << ", " << fromEdge;
    } else {  // the border's smooth side: between the tint and the border
      EXPECT_GT(seen.g, tint.g) << "row " << y;
      EXPECT_LT(seen.g, colour(13).g) << "row " << y;
    }
  }
}

TEST(Raster, LinesHoldOnAProjectorFrom1024By768UpAndGrowWithTheScale) {
  const Primitive figure{Primitive::Kind::Segment, 15, {}, 0, {}};
  const Primitive proof{Primitive::Kind::Segment, 9, {}, 0, {}};
  // The least scale of an output from 1024 x 768 up: 1024 x 768 with the key bar.
  constexpr double kSmallProjector = 1.4744;
  EXPECT_GE(segmentWidth(figure, kSmallProjector), 3);
  EXPECT_GE(segmentWidth(proof, kSmallProjector), 4);
  double last = 0;
  // The scales must stay in ascending order, because each width is checked against the one before
  // it.
  for (double s : {0.25, 0.5, 1.0, 1.37, kSmallProjector, 2.0, 2.43, 3.0, 4.0, 4.85, 6.0, 12.0}) {
    const double width = segmentWidth(figure, s);
    EXPECT_GE(width, std::max(last, 1.0)) << s;
    EXPECT_NEAR(segmentWidth(proof, s), 1.5 * width, 1e-9) << s;
    last = width;
    // The display list's reach bounds where every shape's pixels may fall, at any scale.
    for (const Primitive& shape : {figure, Primitive{Primitive::Kind::Circle, 3, {}, 5, {}},
                                   Primitive{Primitive::Kind::Text, 15, {}, 0, "A"}})
      EXPECT_LE(pixelReach(shape, s) / s, kHidingReach + 1e-12) << s;
    // Reach is in pixels, so dividing by the scale gives world units. Proof lines have a bound of
    // their own, apart from the one the other shapes share.
    EXPECT_LE(pixelReach(proof, s) / s, kProofLineReach + 1e-12) << s;
  }
  EXPECT_NEAR(segmentWidth(figure, 12), 19, 1e-9);
}

TEST_P(RasterAtScale, ProofLinesLieOnTopOfTheOverlaysWhateverTheOrder) {
  const std::vector<WorldPoint> first = {{150, 280}, {350, 280}, {250, 124}};
  const std::vector<WorldPoint> second = {{200, 300}, {400, 300}, {300, 150}};
  // The proof line before both overlays, between them and after them; each time with the
  // frame brought up to date after every shape, as a window does.
  std::vector<Image> pictures;
  // With lineAt 1, step 0 adds the first polygon, and step 1 adds the line and then the second
  // polygon. Step 2 adds no polygon, so with lineAt 2 the line follows both.
  for (int lineAt = 0; lineAt < 3; ++lineAt) {
    Screen order;
    Image frame;
    order.segment(120, 260, 420, 260, 15);  // a figure line under everything
    order.update(scale(), frame);
    for (int step = 0; step < 3; ++step) {
      if (step == lineAt) order.segment(120, 240, 420, 200, 9);
      if (step == 0) order.polygon(first, 13);
      if (step == 1) order.polygon(second, 11);
      order.update(scale(), frame);
    }
    // Step 2 has already drawn this line when lineAt is 2, so this is an exact repeat, and the
    // picture must still match the other orders.
    if (lineAt == 2) order.segment(120, 240, 420, 200, 9);  // drawn over the frame of both
    order.update(scale(), frame);
    pictures.push_back(composed(order, scale()));
    // The frame was built up through successive updates, so a stale or twice blended pixel left by
    // any of them shows up as a difference here.
    EXPECT_EQ(frame.rgba, pictures.back().rgba) << "line drawn " << lineAt;
    EXPECT_EQ(pictures.back().rgba, pictures.front().rgba) << "line drawn " << lineAt;
  }
  // Where the line crosses both overlays: its colour, then beside it the background left
  // by its margin, then the overlays' tints.
  const Image& image = pictures.front();
  const Primitive proof{Primitive::Kind::Segment, 9, {}, 0, {}};
  const double x = 280.5 * scale();
  // The line falls from y 240 to 200 over 300 units of x, so 160 units along it is at 240 - 21.33
  // = 218.67, a point inside both triangles.
  const double y = (240 - 40 * 160.0 / 300 + 0.5) * scale() / kVerticalFactor;  // at x 280
  const double half = segmentWidth(proof, scale()) / 2;
  // The offset is in display pixels, matching segmentWidth and proofMarginWidth, not in world
  // units.
  const auto below = [&](double pixels) { return pixel(image, int(x), int(std::floor(y + pixels))); };
  EXPECT_EQ(below(0), colour(9));
  // Blending depends on order: the polygon drawn first, colour 13, is the inner call.
  const Rgba tints = test::translucent(11, test::translucent(13, colour(0)));
  EXPECT_LT(below(half + proofMarginWidth(scale()) / 2).g, tints.g / 2);  // its margin
  EXPECT_EQ(below(half + proofMarginWidth(scale()) + 1.5), tints);
}

TEST_P(RasterAtScale, APenStrokeOverlappingItselfShowsNoSeams) {
  // A stroke of overlapping marks that doubles back over itself, as a fast drag gives:
  // inside the stroke every pixel is the pen's colour, however many edges fall there.
  Screen stroke;
  // Centres are 3 units apart with radius 3, so neighbours overlap deeply. At scale 1 the stroke's
  // half height dips from 3 pixels at a centre to about 2.6 midway between two marks.
  for (int i = 0; i <= 40; ++i) stroke.circle(float(200 + 3 * i), 200, 3, 11);
  for (int i = 0; i <= 40; ++i) stroke.circle(float(320 - 3 * i), 201.5f, 3, 11);
  const Image image = composed(stroke, scale());
  for (int i = 0; i < 230; ++i) {
    // Runs from 203.5 to 318 in half units, keeping off the stroke's rounded ends at 200 and 320.
    const double cx = 203.5 + 0.5 * i;  // along the middle of both passes
    for (double dy : {-1.0, 0.0, 1.0, 2.0}) {
      EXPECT_EQ(worldPixel(image, cx, 200.75 + dy * 0.9, scale()), colour(11))
          << cx << ", " << dy << " scale " << scale();
    }
  }
}

TEST(Raster, SmoothEdgesAreDeterministicAndHardOnesRemainForComparison) {
  Screen screen;
  screen.segment(150, 280, 250, 124.288635f, 15);
  screen.circle(400, 200, 7.5f, 3);
  screen.polygon({{150, 280}, {350, 280}, {250, 124.288635f}}, 13);
  const Image smooth = composed(screen, 2.43);
  EXPECT_EQ(composed(screen, 2.43).rgba, smooth.rgba);
  int blended = 0;
  for (size_t i = 0; i < smooth.rgba.size(); i += 4) {
    const Rgba seen{smooth.rgba[i], smooth.rgba[i + 1], smooth.rgba[i + 2], 255};
    // Counts pixels matching none of the flat colours this drawing can give: background, the three
    // shape colours, and the polygon's tint over background or over the line. What remains is
    // taken as edge blending.
    blended += seen != colour(0) && seen != colour(15) && seen != colour(3) &&
               seen != colour(13) && seen != test::translucent(13, colour(0)) &&
               seen != test::translucent(13, colour(15));
  }
  EXPECT_GT(blended, 100);  // the edges' pixels take their coverage
  // The shapes and scale stay the same, so the switch alone must change the composed picture.
  screen.setSmoothEdges(false);
  const Image hard = composed(screen, 2.43);
  EXPECT_NE(hard.rgba, smooth.rgba);
  EXPECT_EQ(worldPixel(hard, 400, 200, 2.43), colour(3));
}

TEST_P(RasterAtScale, ColourZeroErases) {
  screen.box(0, 70, 639, 399, 15);
  // Colour 0 is painted like any other colour, covering the box with background instead of being
  // skipped.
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
  // 20 units above the centre is outside the later circle of radius 10 but inside the earlier one
  // of radius 30.
  EXPECT_EQ(worldPixel(image, 320, 180, scale()), colour(9));
}

TEST_P(RasterAtScale, ShapesOffTheWorldAreClipped) {
  // Close to the largest float, so the distance from -kHuge to kHuge overflows to infinity if
  // taken in float.
  constexpr float kHuge = 3e38f;
  screen.segment(250, 280, 250, 436, 9);  // the turned copy can reach below the world
  screen.segment(-kHuge, -kHuge, kHuge, kHuge, 15);
  screen.circle(-50, -50, 1e30f, 3);
  screen.circle(std::numeric_limits<float>::quiet_NaN(), 0, 5, 15);
  screen.polygon({{-1000, -1000}, {2000, 100}, {100, 3000}}, 5);
  screen.box(-kHuge, 500, kHuge, kHuge, 7);
  const Image image = composed(screen, scale());
  // The width is the sole check: the test asks that composing copes with these shapes and says
  // nothing about the pixels they leave.
  EXPECT_EQ(image.width, Screen::imageWidth(scale()));
}

TEST_P(RasterAtScale, IncrementalComposeMatchesComposingFromScratch) {
  screen.segment(150, 280, 250, 124, 15);
  screen.graphicText(350, 290, "Ａ", 15);
  Image image;
  // Composing here puts the first line and label into the image, so the second call has to remove
  // them and not merely leave them out.
  screen.compose(scale(), image);
  screen.box(0, 70, 639, 399, 0);
  screen.segment(150, 280, 350, 280, 15);
  screen.circle(300, 250, 5, 9);
  screen.graphicText(150, 260, "Ｃ", 15);
  screen.text(1, 1, "　△ＡＢＣ", 7);
  screen.compose(scale(), image);

  // Holds just what was drawn after the erasing box, which covers the earlier line and label
  // entirely.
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

// 1.37 is the fractional scale, where unit edges fall inside pixels; whole scales alone would hide
// rounding mistakes in columns.
INSTANTIATE_TEST_SUITE_P(Scales, RasterAtScale, ::testing::Values(1.0, 2.0, 3.0, 1.37));

// A polygon painted from its kept mask (the weights of its pixels with no shield over them)
// gives the very pixels that weighing each one again gives: the first time, when the mask
// is made, again from the mask kept, and clipped to a part of the image.
TEST(Raster, APolygonFromItsKeptMaskIsThePolygonWeighedAgain) {
  struct Case {
    const char* name;
    std::vector<DisplayPoint> points;
    Edges edges;
    std::vector<Capsule> shields;
  };
  const std::vector<Case> cases = {
      {"triangle", {{40, 300}, {500, 310}, {420, 60}}, Edges::Smooth, {}},
      {"triangle under two proof lines",
       {{40, 300}, {500, 310}, {420, 60}},
       Edges::Smooth,
       {{{30, 290}, {430, 70}, 9}, {{100, 20}, {480, 330}, 7}}},
      {"hard edges", {{40, 300}, {500, 310}, {420, 60}}, Edges::Hard, {{{30, 290}, {430, 70}, 9}}},
      {"closed, a vertex repeated", {{60, 60}, {580, 80}, {300, 330}, {60, 60}}, Edges::Smooth, {}},
      {"reaching off the image", {{-50, -40}, {700, 100}, {200, 500}}, Edges::Smooth,
       {{{0, 0}, {640, 445}, 12}}},
  };
  for (const Case& c : cases) {
    Image direct, masked;
    Canvas::reset(direct, 640, 445, {20, 30, 40, 255});
    Canvas::reset(masked, 640, 445, {20, 30, 40, 255});
    // Made anew for each case, so the first round starts with no mask. It must outlive withMask,
    // which holds a pointer to it.
    PolygonMasks masks;
    const PolygonPaint plain{{6, 235, 246, 255}, kPolygonFillAlpha, 10.9, 19.2, c.edges,
                             &c.shields};
    PolygonPaint withMask = plain;
    withMask.masks = &masks;
    // The images are not reset between rounds, so each translucent layer blends over the last and
    // the masks are tried on changing backgrounds.
    for (int round = 0; round < 3; ++round) {  // none yet, made, then kept
      masks.nextFrame();
      Canvas(direct).paintPolygon(c.points, plain);
      Canvas(masked).paintPolygon(c.points, withMask);
      EXPECT_EQ(masked.rgba, direct.rgba) << c.name << ", round " << round;
    }
    const PixelRect part{100, 80, 350, 260};
    // A view of direct's own pixels, 2560 bytes a row, so painting through it changes direct.rgba.
    // The comparison below covers the whole image and so also catches paint that spills outside
    // the part in one image but not the other.
    const PixelBuffer directPart{direct.rgba.data(), 640, 445, 640 * 4, PixelFormat::rgbaBytes()};
    const PixelBuffer maskedPart{masked.rgba.data(), 640, 445, 640 * 4, PixelFormat::rgbaBytes()};
    Canvas(directPart, part).paintPolygon(c.points, plain);
    Canvas(maskedPart, part).paintPolygon(c.points, withMask);
    EXPECT_EQ(masked.rgba, direct.rgba) << c.name << ", clipped";
  }
}

TEST(Raster, ScaleOutsideTheSupportedRangeGivesAnEmptyImage) {
  Screen screen;
  screen.segment(0, 0, 639, 399, 15);
  // NaN needs its own place in the list: every ordered comparison with it is false, so a test for
  // too small or too large would let it through.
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
  // The % operator alone gives -1 for -1 % 16, so negative numbers need more than a remainder to
  // land in 0 to 15.
  EXPECT_EQ(paletteIndex(-1), 15);
  // The least int is a multiple of 16, hence 0; it also has no positive counterpart, so negating
  // it would overflow.
  EXPECT_EQ(paletteIndex(std::numeric_limits<int>::min()), 0);
  Screen screen;
  // 29 wraps to 13, showing that drawing applies the same rule as paletteIndex.
  screen.circle(320, 200, 10, 16 + 13);
  EXPECT_EQ(worldPixel(composed(screen, 1), 320, 200, 1), colour(13));
}

}  // namespace
}  // namespace zukei
