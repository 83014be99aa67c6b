// The marker pen on the screen: the circle lands under the pointer at every scale.
#include <gtest/gtest.h>

#include <cmath>

#include "headless_console.h"
#include "image_probe.h"
#include "key_script.h"
#include "lesson.h"

namespace zukei {
namespace {

TEST(MarkerOnTheDisplay, CircleCentreIsUnderThePointer) {
  // PfMOUSE1 reports x in world units and y in display units of the same scale.
  struct Case {
    int x, y;
  };
  for (const Case& pointer : {Case{200, 150}, Case{37, 401}, Case{600, 90}}) {
    KeyScript script;
    std::string error;
    const std::string text = "move " + std::to_string(pointer.x) + " " +
                             std::to_string(pointer.y) + " press none";
    ASSERT_TRUE(parseKeyScript(text, "marker", script, error)) << error;
    HeadlessConsole console(script);
    EXPECT_THROW(runLesson(console), RunEnded);
    for (double scale : {1.0, 2.0, 3.0}) {
      const Image image = test::composed(console.screen(), scale);
      // The display pixel under the pointer is (x * scale, y * scale).
      const Rgba under = test::pixel(image, int(std::lround(pointer.x * scale)),
                                     int(std::lround(pointer.y * scale)));
      EXPECT_EQ(under, test::colour(9)) << pointer.x << "," << pointer.y << " at " << scale;
      // And the circle's world centre is (x, 0.899 y).
      EXPECT_EQ(test::worldPixel(image, pointer.x, pointer.y * kVerticalFactor, scale),
                test::colour(9));
      // Radius 3: five world units to the left is background.
      EXPECT_EQ(test::worldPixel(image, pointer.x - 5, pointer.y * kVerticalFactor, scale),
                test::colour(0));
    }
  }
}

}  // namespace
}  // namespace zukei
