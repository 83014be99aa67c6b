// The whole output around the picture: the picture as the screen composes it, the bar's
// panel, and black; the panel painted again only for a new look.
#include "frame_composer.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "image_probe.h"
#include "key_bar_table.h"

namespace zukei {
namespace {

using test::pixel;

// The look of a shown bar with a button held and one asking.
KeyBarLook shownLook(int pressed = -1, int asking = -1) {
  KeyBarLook look;
  look.visibility = KeyBarVisibility::Shown;
  look.pressed = pressed;
  look.asking = asking;
  return look;
}

uint32_t packed(Rgba c) { return uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b; }

TEST(FrameComposer, PutsThePictureAndTheBarInTheirPlaces) {
  Screen screen;
  screen.box(0, 0, 639, 399, 15);  // a white picture, to tell it from the black around it
  screen.circle(320, 200, 40, 2);
  FrameComposer composer;
  for (const auto& [width, height] : {std::pair{1920, 1080}, {1024, 768}}) {
    const FrameLayout layout = layoutFrame(width, height, 1, KeyBarVisibility::Shown);
    const KeyBarLook look = shownLook(2, keyBarButtonIndex("終了", {}));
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
  KeyBarLook look = shownLook();
  const std::vector<uint8_t> before = composer.bar(layout, look).rgba;
  look.pressed = 0;
  EXPECT_NE(composer.bar(layout, look).rgba, before);
  look.pressed = -1;
  EXPECT_EQ(composer.bar(layout, look).rgba, before);
}

// A message lies over the picture, in the picture, and the output shows it.
TEST(FrameComposer, AMessageLiesOverThePicture) {
  Screen screen;
  FrameComposer composer;
  for (const auto& [width, height] : {std::pair{1920, 1080}, {1024, 768}, {820, 1180}}) {
    const FrameLayout layout = layoutFrame(width, height, 1, KeyBarVisibility::Shown);
    KeyBarLook look;
    look.visibility = KeyBarVisibility::Shown;
    EXPECT_TRUE(FrameComposer::messagePlace(layout, "").empty());
    look.message = std::string(keyBarSavedMessage()) + "zukei-20261224-101500.png";
    const PixelRect place = FrameComposer::messagePlace(layout, look.message);
    const Viewport& p = layout.picture;
    ASSERT_FALSE(place.empty());
    EXPECT_GE(place.left, p.area.left);
    EXPECT_GE(place.top, p.area.top);
    EXPECT_LE(place.left + place.width(), p.area.left + p.area.width());
    EXPECT_LE(place.top + place.height(), p.area.top + p.area.height());
    Image out;
    composer.compose(screen, layout, look, out);
    const Rgba middle = pixel(out, place.left + place.width() / 2, place.top + 2);
    EXPECT_NE(packed(middle), 0u) << "the message's rim";
  }
}

}  // namespace
}  // namespace zukei
