// A whole picture drawn elsewhere in bands, from copies of the display list kept up to date
// by messages (a page's workers): the frame must be exactly the picture compose() makes,
// however the list changed between messages (marks added, marks erased, a list put back).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image_probe.h"
#include "screen.h"
#include "screen_random_drawing.h"
#include "shape_mirror.h"

namespace zukei {
namespace {

// The page's side and its copies, as the page and its workers hold them.
struct Copies {
  explicit Copies(int count) : mirrors(size_t(count)), screens(size_t(count)) {}

  // After a frame: what the copies lack.
  void feed(const Screen& screen) {
    ShapeBytes message;
    if (!feeder.flatMessage(screen, message)) return;
    for (ShapeMirror& mirror : mirrors) ASSERT_TRUE(mirror.takeFlat(message.data(), message.size()));
  }

  // The whole picture's shapes into frame, a band each copy, then the text by update().
  void drawWhole(Screen& screen, double scale, Image& frame) {
    feed(screen);
    frame.width = Screen::imageWidth(scale);
    frame.height = Screen::imageHeight(scale);
    frame.rgba.assign(size_t(frame.width) * size_t(frame.height) * 4, 0x5A);
    const PixelBuffer buffer{frame.rgba.data(), frame.width, frame.height, size_t(frame.width) * 4,
                             PixelFormat::rgbaBytes()};
    ShapeBytes live;
    ShapeFeed::writeLive(screen, live);
    const std::vector<PixelRect> bands =
        feeder.bands(screen, scale, frame.width, frame.height, int(mirrors.size()));
    ASSERT_GE(bands.size(), 1u);
    ASSERT_LE(bands.size(), mirrors.size());
    // Each copy holds the list's shapes, no more (the dropped ones gone) and no fewer.
    for (ShapeMirror& mirror : mirrors) {
      ASSERT_TRUE(mirror.takeLive(live.data(), live.size()));
      ShapesInBand all;
      mirror.inBand(scale, {0, 0, frame.width, frame.height}, all);
      ASSERT_EQ(all.places(), screen.displayListSize());
    }
    for (size_t band = 0; band < bands.size(); ++band) {
      ShapesInBand shapes;
      mirrors[band].inBand(scale, bands[band], shapes);
      screens[band].drawBand(shapes, scale, buffer, bands[band]);
    }
    screen.shapesDrawnElsewhere(scale, buffer);
    screen.update(scale, frame);
  }

  ShapeFeed feeder;
  std::vector<ShapeMirror> mirrors;
  std::vector<Screen> screens;
};

struct BandCase {
  double scale;
  int bands;
  bool tall;  // the marks spread down the picture, not across it
};

class BandsElsewhere : public ::testing::TestWithParam<BandCase> {};

TEST_P(BandsElsewhere, AreThePictureComposedWhole) {
  const BandCase band = GetParam();
  Screen screen;
  Copies copies(band.bands);
  screen.text(1, 1, "　△ＡＢＣと△ＡＤＥは、", 7);
  screen.text(5, 19, "合同な三角形は", 7);
  screen.segment(150, 280, 350, 280, 15);
  screen.segment(150, 280, 250, 124, 9);  // a proof line, shielded from the polygons
  test::RandomDrawing drawing(unsigned(band.scale * 100) + unsigned(band.bands));
  std::shared_ptr<const Screen::Content> kept;
  Image frame;
  for (int batch = 0; batch < 40; ++batch) {
    for (int i = 0; i < 120; ++i) {
      const int pick = drawing.uniform(0, 99);
      const float x = drawing.real(-10, band.tall ? 80 : 650), y = drawing.real(-10, 410);
      if (pick < 60) {
        const Primitive mark = drawing.penMark();
        const WorldPoint at = mark.points[0];
        screen.circle(band.tall ? at.x / 8 : at.x, band.tall ? at.y : at.y / 8, mark.radius,
                      mark.colour);
      } else if (pick < 90) {  // marks just alike, again and again
        const int across = band.tall ? drawing.uniform(0, 3) : drawing.uniform(0, 300);
        const int down = band.tall ? drawing.uniform(0, 100) : drawing.uniform(0, 12);
        screen.circle(float(across * 2), float(down * 2), 2.5f, drawing.uniform(1, 15));
      } else if (pick < 94) {
        screen.segment(x, y, drawing.real(-10, 650), drawing.real(-10, 410), drawing.uniform(8, 15));
      } else if (pick < 96) {
        screen.polygon({{x, y}, {x + 40, y + 5}, {x + 10, y + 50}}, drawing.uniform(1, 15));
      } else if (pick < 98) {
        screen.graphicText(x, y, "ＡＢ", drawing.uniform(1, 15));
      } else {
        screen.box(x, y, x + drawing.real(1, 60), y + drawing.real(1, 60), drawing.uniform(0, 15));
      }
    }
    // An erased patch among the old marks, and the list put back as it was before; the
    // copies brought up to date after some batches only.
    if (batch == 25) screen.box(0, 0, 300, 40, 0);
    if (batch == 20) kept = screen.content();
    if (batch == 32) screen.restore(*kept);
    screen.update(band.scale, frame);
    if (batch % 3 != 1) copies.feed(screen);
  }
  ASSERT_GE(screen.displayListSize(), kBandsFrom);
  ASSERT_GT(screen.flattenedCount(), 0u);
  // Drawn at another scale, as after a resize; then once more after a few new marks.
  for (const double scale : {band.scale * 1.25, band.scale}) {
    ASSERT_TRUE(screen.wholeDueAt(scale, Screen::imageWidth(scale), Screen::imageHeight(scale)));
    copies.drawWhole(screen, scale, frame);
    EXPECT_EQ(frame.rgba, test::composed(screen, scale).rgba) << "scale " << scale;
    screen.circle(100, 30, 3, 4);
  }
}

INSTANTIATE_TEST_SUITE_P(ScalesAndBands, BandsElsewhere,
                         ::testing::Values(BandCase{1, 1, false}, BandCase{2, 3, false},
                                           BandCase{2.43, 8, false}, BandCase{0.5, 8, false},
                                           BandCase{2.43, 8, true}, BandCase{1.37, 5, true}),
                         [](const ::testing::TestParamInfo<BandCase>& info) {
                           return "scale" + std::to_string(int(info.param.scale * 100)) + "_" +
                                  std::to_string(info.param.bands) + "_bands" +
                                  (info.param.tall ? "_tall" : "");
                         });

// A frame said to be drawn elsewhere is trusted only while the list stays as it was then:
// after another shape the next update draws the whole picture itself.
TEST(BandsElsewhere, AFrameDrawnBeforeTheLastShapeIsDrawnAgain) {
  Screen screen;
  for (int i = 0; i < 3000; ++i) screen.circle(float(i % 600), float(i / 10 % 300), 3, 1 + i % 15);
  const double scale = 1;
  Image frame;
  frame.width = Screen::imageWidth(scale);
  frame.height = Screen::imageHeight(scale);
  frame.rgba.assign(size_t(frame.width) * size_t(frame.height) * 4, 0x5A);
  const PixelBuffer buffer{frame.rgba.data(), frame.width, frame.height, size_t(frame.width) * 4,
                           PixelFormat::rgbaBytes()};
  for (const bool shapeAfter : {true, false}) {
    screen.shapesDrawnElsewhere(scale, buffer);
    if (shapeAfter) screen.circle(10, 10, 3, 2);
    screen.update(scale, buffer, true);
    const bool composed = frame.rgba == test::composed(screen, scale).rgba;
    EXPECT_EQ(composed, shapeAfter) << (shapeAfter ? "drawn again" : "trusted");
    frame.rgba.assign(frame.rgba.size(), 0x5A);
  }
}

}  // namespace
}  // namespace zukei
