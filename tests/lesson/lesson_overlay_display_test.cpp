// The congruent-triangle overlays on the screen: with both on, the turned copy of CAE, drawn
// before them, still shows through them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "headless_console.h"
#include "image_probe.h"
#include "key_script.h"
#include "lesson.h"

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

TEST(OverlaysOnTheDisplay, TheTurnedCopyShowsThroughBothOverlays) {
  CopyRecordingConsole withCopy(script("a s " + kTenUp + "none"));
  EXPECT_THROW(runLesson(withCopy), RunEnded);
  ASSERT_EQ(withCopy.highlighted.size(), 3u);
  // The same figure and overlays without the copy: ↑ first, then the toggles' redraws.
  HeadlessConsole without(script(kTenUp + "a s none"));
  EXPECT_THROW(runLesson(without), RunEnded);

  const Rgba overInside[] = {test::translucent(13, test::colour(0)),
                             test::translucent(11, test::colour(0)),
                             test::translucent(11, test::translucent(13, test::colour(0)))};
  const Rgba copyInside[] = {test::translucent(13, test::colour(9)),
                             test::translucent(11, test::colour(9)),
                             test::translucent(11, test::translucent(13, test::colour(9)))};
  // At a scale of the headless pictures and at that of a 1920 x 1080 screen.
  for (double scale : {3.0, 1080 * kVerticalFactor / 400}) {
    const Image copy = test::composed(withCopy.screen(), scale);
    const Image plain = test::composed(without.screen(), scale);
    int underOverlay = 0;
    for (const auto& side : withCopy.highlighted) {
      // Away from the ends, where the sides meet the figure's lines.
      for (double t = 0.1; t <= 0.9; t += 0.01) {
        const double x = side.x1 + t * (side.x2 - side.x1);
        const double y = side.y1 + t * (side.y2 - side.y1);
        const Rgba under = test::worldPixel(plain, x, y, scale);
        const Rgba seen = test::worldPixel(copy, x, y, scale);
        for (int i = 0; i < 3; ++i) {
          if (under != overInside[i]) continue;
          ++underOverlay;
          EXPECT_EQ(seen, copyInside[i]) << "at (" << x << ", " << y << "), scale " << scale;
        }
      }
    }
    // A good part of the copy runs under the overlays.
    EXPECT_GT(underOverlay, 60) << "scale " << scale;
  }
}

}  // namespace
}  // namespace zukei
