// The whole output around the picture: the picture as the screen composes it, the bar's
// panel, and black; the panel painted again only for a new look.
#include "frame_composer.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "image_probe.h"

namespace zukei {
namespace {

using test::pixel;

TEST(FrameComposer, PutsThePictureAndTheBarInTheirPlaces) {
  Screen screen;
  screen.box(0, 0, 639, 399, 15);  // a white picture, to tell it from the black around it
  screen.circle(320, 200, 40, 2);
  FrameComposer composer;
  for (const auto& [width, height] : {std::pair{1920, 1080}, {1024, 768}}) {
    const FrameLayout layout = layoutFrame(width, height, 1, KeyBarVisibility::Shown);
    const KeyBarLook look{KeyBarVisibility::Shown, 2, false, true};
    Image frame;
    composer.compose(screen, layout, look, frame);
    ASSERT_EQ(frame.width, width);
    ASSERT_EQ(frame.height, height);
    Image picture;
    screen.compose(layout.picture.scale, picture);
    Image panel;
    KeyBarPainter().paint(layout, look, panel);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const Viewport& p = layout.picture;
        Rgba expected{0, 0, 0, 0xFF};
        if (layout.bar.contains(x, y)) {
          expected = pixel(panel, x - layout.bar.left, y - layout.bar.top);
        } else if (x >= p.area.left && x < p.area.right && y >= p.area.top && y < p.area.bottom) {
          expected = pixel(picture, x - p.area.left, y - p.area.top);
        }
        ASSERT_EQ(pixel(frame, x, y), expected) << x << "," << y;
      }
    }
  }
}

TEST(FrameComposer, PaintsTheBarAgainWhenItsLookChanges) {
  FrameComposer composer;
  const FrameLayout layout = layoutFrame(1280, 800, 1, KeyBarVisibility::Shown);
  KeyBarLook look{KeyBarVisibility::Shown, -1, false, false};
  const std::vector<uint8_t> before = composer.bar(layout, look).rgba;
  look.pressed = 0;
  EXPECT_NE(composer.bar(layout, look).rgba, before);
  look.pressed = -1;
  EXPECT_EQ(composer.bar(layout, look).rgba, before);
}

}  // namespace
}  // namespace zukei
