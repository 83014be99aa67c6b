// The congruent-triangle overlays on the screen: with both on, the turned copy of CAE, drawn
// before them, lies on top of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "headless_console.h"
#include "image_probe.h"
#include "key_script.h"
#include "lesson.h"
#include "primitive.h"

namespace zukei {
namespace {

// A headless console that keeps the colour-9 segments drawn since the last filled box:
// with "d" off, those of the last redraw are the turned copy's three sides.
class CopyRecordingConsole : public HeadlessConsole {
 public:
  using HeadlessConsole::HeadlessConsole;
  struct Side {
    float x1, y1, x2, y2;
  };
  std::vector<Side> highlighted;

  void PsLINE(int32_t w1, int32_t w2, float x1, float y1, int32_t w5, float x2, float y2,
              int32_t w8, int32_t colour, int32_t form, int32_t w11, int32_t style,
              int32_t w13) override {
    if (form == 2) highlighted.clear();
    if (form == 0 && colour == 9) highlighted.push_back({x1, y1, x2, y2});
    HeadlessConsole::PsLINE(w1, w2, x1, y1, w5, x2, y2, w8, colour, form, w11, style, w13);
  }
};

KeyScript script(const std::string& keys) {
  KeyScript parsed;
  std::string error;
  EXPECT_TRUE(parseKeyScript(keys, "overlays", parsed, error)) << error;
  return parsed;
}

const std::string kTenUp = "up up up up up up up up up up ";

// The key moment of the proof: the turned copy of CAE lies on BAD with both overlays shown.
// Across its full width the copy keeps its own colour, not the tint or an overlay's border,
// and beside it lies its margin, untinted, so it reads as a line on top of the overlay.
TEST(OverlaysOnTheDisplay, TheCopyOnBadKeepsItsColourAtFullWidthOverBothOverlays) {
  CopyRecordingConsole withCopy(script("a s " + kTenUp + kTenUp + "none"));
  EXPECT_THROW(runLesson(withCopy), RunEnded);
  ASSERT_EQ(withCopy.highlighted.size(), 3u);
  // The same figure and overlays without the copy: ↑ first, then the toggles' redraws.
  HeadlessConsole without(script(kTenUp + kTenUp + "a s none"));
  EXPECT_THROW(runLesson(without), RunEnded);
  const Rgba tints[] = {test::translucent(13, test::colour(0)),
                        test::translucent(11, test::colour(0)),
                        test::translucent(11, test::translucent(13, test::colour(0)))};
  const Primitive proofLine{Primitive::Kind::Segment, kProofColour, {}, 0, {}};
  // At 1024 x 768 with the key bar, at the headless pictures' scale 3 and on a 4K screen.
  for (double scale : {1.4744, 3.0, 4.8546}) {
    const Image copy = test::composed(withCopy.screen(), scale);
    const Image plain = test::composed(without.screen(), scale);
    // Points whose pixels lie wholly inside the line, wherever their centres fall.
    const double core = segmentWidth(proofLine, scale) / 2 - 0.5 - std::sqrt(0.5);
    const double margin = segmentWidth(proofLine, scale) / 2 + proofMarginWidth(scale) / 2;
    int onOverlay = 0;
    // From A to the image of C (on B), and from there to the image of E (on D).
    for (size_t side = 0; side < 2; ++side) {
      const auto& s = withCopy.highlighted[side];
      const DisplayPoint a = displayPoint({s.x1, s.y1}, scale);
      const DisplayPoint b = displayPoint({s.x2, s.y2}, scale);
      const double length = std::hypot(b.x - a.x, b.y - a.y);
      const double nx = -(b.y - a.y) / length, ny = (b.x - a.x) / length;
      for (double t = 0.15; t <= 0.85; t += 0.01) {
        const double x = a.x + t * (b.x - a.x), y = a.y + t * (b.y - a.y);
        const auto at = [&](const Image& image, double across) {
          return test::pixel(image, int(std::floor(x + across * nx)),
                             int(std::floor(y + across * ny)));
        };
        // Where a figure line drawn after the copy crosses it (lines are light), or no
        // overlay lies under it, there is nothing to show.
        const Rgba under = at(plain, 0);
        if (std::min({under.r, under.g, under.b}) > 0xC0) continue;
        bool overlay = false;
        for (double across = -margin; across <= margin; across += 0.5) {
          const Rgba below = at(plain, across);
          for (const Rgba& tint : tints) overlay = overlay || below == tint;
          if (below == test::colour(11) || below == test::colour(13)) overlay = true;
        }
        if (!overlay) continue;
        ++onOverlay;
        for (double across = -core; across <= core; across += 0.25)
          EXPECT_EQ(at(copy, across), test::colour(kProofColour))
              << "side " << side << " t " << t << " across " << across << ", scale " << scale;
        // Beside it, on the side inside the overlay or the other, the margin is untinted.
        for (double across : {-margin, margin}) {
          const Rgba beside = at(copy, across);
          for (const Rgba& tint : tints) EXPECT_NE(beside, tint) << "scale " << scale;
        }
      }
    }
    EXPECT_GT(onOverlay, 60) << "scale " << scale;
  }
}

}  // namespace
}  // namespace zukei
