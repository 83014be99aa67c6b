// The key bar's layout on the outputs a classroom has, from a 1024 x 768 iPad to a large
// display, and what lies under a point of it.
#include "key_bar_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "placed_key_bar.h"
#include "key_bar_table.h"
#include "screen.h"

namespace zukei {
namespace {

bool overlap(const PixelRect& a, const PixelRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom &&
         b.top < a.bottom;
}

bool inside(const PixelRect& inner, const PixelRect& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

PixelRect pictureBox(const FrameLayout& layout) {
  return layout.picture.area;
}

struct OutputCase {
  const char* name;
  int width, height;
  double density;
  KeyBarSide side;
};

// 16:9 and 16:10 screens have width to spare, 4:3 and portrait ones height.
const OutputCase kOutputs[] = {
    {"16:9 full HD board", 1920, 1080, 1, KeyBarSide::Right},
    {"16:9 laptop", 1366, 768, 1, KeyBarSide::Right},
    {"16:9 small", 1280, 720, 1, KeyBarSide::Right},
    {"16:10 Chromebook", 1280, 800, 1, KeyBarSide::Right},
    {"16:9 4K board at 200 %", 3840, 2160, 2, KeyBarSide::Right},
    {"4:3 iPad", 1024, 768, 1, KeyBarSide::Bottom},
    {"4:3 iPad retina", 2048, 1536, 2, KeyBarSide::Bottom},
    {"portrait iPad", 768, 1024, 1, KeyBarSide::Bottom},
    {"portrait phone", 390, 844, 1, KeyBarSide::Bottom},
};

// A teaching window's bar (teaching) holds 配信 and 提出 too, on the same terms.
TEST(KeyBarLayout, TakesTheSpareSideWithTargetsOfAtLeast48CssPixels) {
  for (const bool teaching : {false, true})
  for (const OutputCase& c : kOutputs) {
    SCOPED_TRACE(std::string(c.name) + (teaching ? ", teaching" : ""));
    const FrameLayout layout = layoutFrame(c.width, c.height, c.density, KeyBarVisibility::Shown,
                                           KeyBarPlace::Auto, teaching);
    EXPECT_EQ(layout.side, c.side);
    ASSERT_EQ(layout.buttons.size(), keyBarButtons(teaching).size());
    const PixelRect output{0, 0, c.width, c.height};
    const PixelRect picture = pictureBox(layout);
    EXPECT_TRUE(inside(picture, output));
    EXPECT_TRUE(inside(layout.bar, output));
    EXPECT_FALSE(overlap(layout.bar, picture)) << "the bar lies over the picture";
    EXPECT_TRUE(inside(layout.handle, layout.bar));
    for (size_t i = 0; i < layout.buttons.size(); ++i) {
      const PixelRect& button = layout.buttons[i];
      SCOPED_TRACE(std::string(keyBarButtons(true)[i].label));
      EXPECT_GE(std::min(button.width(), button.height()), 48 * c.density);
      EXPECT_TRUE(inside(button, layout.bar));
      EXPECT_FALSE(overlap(button, layout.handle));
      for (size_t j = i + 1; j < layout.buttons.size(); ++j)
        EXPECT_FALSE(overlap(button, layout.buttons[j])) << keyBarButtons(true)[j].label;
    }
    EXPECT_GE(std::min(layout.handle.width(), layout.handle.height()), 48 * c.density);
  }
}

// The picture keeps the largest scale that the output less the bar allows: it does not
// shrink at all where the spare side holds the bar, and only as far as needed elsewhere.
TEST(KeyBarLayout, ThePictureShrinksOnlyAsFarAsTheBarNeeds) {
  for (const OutputCase& c : kOutputs) {
    SCOPED_TRACE(c.name);
    const FrameLayout layout = layoutFrame(c.width, c.height, c.density, KeyBarVisibility::Shown);
    const double alone = fitPicture(c.width, c.height).scale;
    const double room = layout.side == KeyBarSide::Right
                            ? largestScale(c.width - layout.bar.width(), c.height)
                            : largestScale(c.width, c.height - layout.bar.height());
    EXPECT_DOUBLE_EQ(layout.picture.scale, std::min(alone, room));
  }
  // Full HD has room for the column beside a picture as high as the screen.
  const FrameLayout board = layoutFrame(1920, 1080, 1, KeyBarVisibility::Shown);
  EXPECT_DOUBLE_EQ(board.picture.scale, fitPicture(1920, 1080).scale);
  EXPECT_EQ(board.picture.area.height(), 1080);
}

TEST(KeyBarLayout, AnAbsentBarLeavesThePictureAsAlone) {
  const FrameLayout layout = layoutFrame(1600, 1200, 1, KeyBarVisibility::Absent);
  const Viewport alone = fitPicture(1600, 1200);
  EXPECT_EQ(layout.picture, alone);
  EXPECT_TRUE(layout.bar.empty());
  EXPECT_TRUE(layout.handle.empty());
  EXPECT_TRUE(layout.buttons.empty());
}

// Put away, the bar leaves its handle on the very pixels it had, and gives the picture room.
TEST(KeyBarLayout, AHiddenBarKeepsItsHandleWhereItWas) {
  for (const OutputCase& c : kOutputs) {
    SCOPED_TRACE(c.name);
    const FrameLayout shown = layoutFrame(c.width, c.height, c.density, KeyBarVisibility::Shown);
    const FrameLayout hidden = layoutFrame(c.width, c.height, c.density, KeyBarVisibility::Hidden);
    EXPECT_EQ(hidden.handle, shown.handle);
    EXPECT_EQ(hidden.side, shown.side);
    EXPECT_TRUE(hidden.buttons.empty());
    EXPECT_GE(hidden.picture.scale, shown.picture.scale);
    EXPECT_FALSE(overlap(hidden.bar, pictureBox(hidden)));
  }
}

// On the iPad's row the buttons read in the table's order, left to right and line by line,
// and no group is split between lines.
TEST(KeyBarLayout, TheRowKeepsTheOrderAndTheGroups) {
  const FrameLayout layout = layoutFrame(1024, 768, 1, KeyBarVisibility::Shown);
  const auto buttons = keyBarButtons();
  for (size_t i = 1; i < layout.buttons.size(); ++i) {
    const PixelRect& before = layout.buttons[i - 1];
    const PixelRect& box = layout.buttons[i];
    const bool sameLine = box.top == before.top;
    EXPECT_TRUE(sameLine ? box.left > before.left : box.top > before.top) << buttons[i].label;
    if (buttons[i].group == buttons[i - 1].group) {
      EXPECT_TRUE(sameLine) << buttons[i].label << " is split from its group";
    }
  }
}

TEST(KeyBarLayout, AtAScaleThePictureIsExactAndTheBarBesideIt) {
  for (const double scale : {1.0, 1.5, 2.0, 2.43}) {
    SCOPED_TRACE(scale);
    const FrameLayout layout = layoutFrameAtScale(scale, 1, KeyBarVisibility::Shown);
    EXPECT_EQ(layout.picture,
              (Viewport{{0, 0, Screen::imageWidth(scale), Screen::imageHeight(scale)}, scale}));
    EXPECT_EQ(layout.height, layout.picture.area.height());
    EXPECT_EQ(layout.bar.left, layout.picture.area.width());
    EXPECT_EQ(layout.width, layout.picture.area.width() + layout.bar.width());
    ASSERT_EQ(layout.buttons.size(), keyBarButtons().size());
    for (const PixelRect& button : layout.buttons) EXPECT_TRUE(inside(button, layout.bar));
  }
  const FrameLayout alone = layoutFrameAtScale(2, 1, KeyBarVisibility::Absent);
  EXPECT_EQ(alone.width, 1280);
  EXPECT_EQ(alone.height, Screen::imageHeight(2));
}

// Outputs too small for 48-pixel targets still get every button, inside the output: down to
// the smallest window and a page a few pixels high. (A pixel cannot hold them all.)
TEST(KeyBarLayout, TinyOutputsShrinkTheBarButKeepItWhole) {
  for (const auto& [width, height] : {std::pair{320, 240}, {640, 200}, {240, 320}, {160, 111},
                                      {150, 100}, {50, 20}, {1, 1}}) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    const FrameLayout layout = layoutFrame(width, height, 1, KeyBarVisibility::Shown);
    const PixelRect output{0, 0, layout.width, layout.height};
    ASSERT_EQ(layout.buttons.size(), keyBarButtons().size());
    EXPECT_TRUE(inside(layout.bar, output));
    for (const PixelRect& button : layout.buttons) {
      EXPECT_FALSE(button.empty());
      if (width > 1) {
        EXPECT_TRUE(inside(button, output)) << button.left << "," << button.top << " "
                                            << button.width() << "x" << button.height();
        EXPECT_TRUE(inside(button, layout.bar));
      }
    }
    EXPECT_TRUE(inside(layout.handle, output));
  }
}

TEST(KeyBarHitTest, FindsButtonsTheHandleThePanelAndThePicture) {
  for (const OutputCase& c : kOutputs) {
    SCOPED_TRACE(c.name);
    const FrameLayout layout = layoutFrame(c.width, c.height, c.density, KeyBarVisibility::Shown);
    for (size_t i = 0; i < layout.buttons.size(); ++i) {
      const PixelRect& b = layout.buttons[i];
      for (const auto& [x, y] : {std::pair{b.left + b.width() / 2.0, b.top + b.height() / 2.0},
                                {b.left + 0.0, b.top + 0.0},
                                {b.right - 0.5, b.bottom - 0.5}}) {
        const FrameTarget target = hitTest(layout, x, y);
        EXPECT_EQ(target.kind, FrameTarget::Kind::Button);
        EXPECT_EQ(target.button, int(i));
      }
    }
    const PixelRect& h = layout.handle;
    EXPECT_EQ(hitTest(layout, h.left + h.width() / 2.0, h.top + h.height() / 2.0).kind,
              FrameTarget::Kind::Handle);
    // The bar's corner opposite the handle's line is panel.
    EXPECT_EQ(hitTest(layout, layout.bar.left + 0.5, layout.bar.top + 0.5).kind,
              FrameTarget::Kind::Bar);
    const Viewport& p = layout.picture;
    EXPECT_EQ(hitTest(layout, p.area.left + p.area.width() / 2.0,
                      p.area.top + p.area.height() / 2.0).kind,
              FrameTarget::Kind::Picture);
    // Just past a button's right edge it is no longer that button.
    const PixelRect& first = layout.buttons.front();
    const FrameTarget beside = hitTest(layout, first.right, first.top + 1);
    EXPECT_FALSE(beside.kind == FrameTarget::Kind::Button && beside.button == 0);
  }
  const FrameLayout absent = layoutFrame(1920, 1080, 1, KeyBarVisibility::Absent);
  EXPECT_EQ(hitTest(absent, 1900, 20).kind, FrameTarget::Kind::Picture);
}

}  // namespace
}  // namespace zukei

namespace zukei {
namespace {

// The bar goes to the edge it is given, whole, with the picture beside it and the handle at
// the outer corner; the buttons keep their order.
TEST(KeyBarPlaces, TheBarLiesAlongTheEdgeItIsGiven) {
  struct Case {
    KeyBarPlace place;
    KeyBarSide side;
  };
  for (const auto& [width, height] : {std::pair{1920, 1080}, {1024, 768}, {820, 1180}}) {
    for (const Case& test : {Case{KeyBarPlace::Left, KeyBarSide::Left},
                             Case{KeyBarPlace::Right, KeyBarSide::Right},
                             Case{KeyBarPlace::Bottom, KeyBarSide::Bottom}}) {
      SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height) + " " +
                   std::string(keyBarPlaceName(test.place)));
      const FrameLayout layout = layoutFrame(width, height, 1, KeyBarVisibility::Shown, test.place);
      EXPECT_EQ(layout.side, test.side);
      const PixelRect& bar = layout.bar;
      const Viewport& p = layout.picture;
      switch (test.side) {
        case KeyBarSide::Left:
          EXPECT_EQ(bar.left, 0);
          EXPECT_GE(p.area.left, bar.left + bar.width());
          EXPECT_EQ(layout.handle.left,
                    bar.left + int(std::lround(KeyBarMetrics::kEdge * layout.unit)));
          break;
        case KeyBarSide::Right:
          EXPECT_EQ(bar.left + bar.width(), width);
          EXPECT_LE(p.area.left + p.area.width(), bar.left);
          break;
        case KeyBarSide::Bottom:
          EXPECT_EQ(bar.top + bar.height(), height);
          EXPECT_LE(p.area.top + p.area.height(), bar.top);
          // Within reach: every button in the lower half of the output.
          for (const PixelRect& button : layout.buttons) EXPECT_GE(button.top, height / 2);
          break;
      }
      for (const PixelRect& button : layout.buttons) {
        EXPECT_GE(button.left, bar.left);
        EXPECT_LE(button.left + button.width(), bar.left + bar.width());
        EXPECT_GE(button.top, bar.top);
        EXPECT_LE(button.top + button.height(), bar.top + bar.height());
      }
      const int left = keyBarButtonIndex("◀"), right = keyBarButtonIndex("▶");
      EXPECT_LT(layout.buttons[size_t(left)].left, layout.buttons[size_t(right)].left);
      // Put away, only the handle is left, on the same pixels.
      const FrameLayout hidden =
          layoutFrame(width, height, 1, KeyBarVisibility::Hidden, test.place);
      EXPECT_EQ(hidden.handle, layout.handle);
    }
  }
}

// A large touch display has the bar along its bottom unless the teacher chose an edge;
// other outputs let the layout choose.
TEST(KeyBarPlaces, ALargeTouchDisplayHasTheBarAlongTheBottom) {
  EXPECT_EQ(defaultKeyBarPlace(true, 3840, 1), KeyBarPlace::Bottom);
  EXPECT_EQ(defaultKeyBarPlace(true, 3840, 2), KeyBarPlace::Bottom);
  EXPECT_EQ(defaultKeyBarPlace(true, 3840, 2.5), KeyBarPlace::Auto);  // 1536 CSS pixels
  EXPECT_EQ(defaultKeyBarPlace(true, 1366, 1), KeyBarPlace::Auto);
  EXPECT_EQ(defaultKeyBarPlace(false, 3840, 1), KeyBarPlace::Auto);
  const FrameLayout board = layoutFrame(3840, 2160, 1, KeyBarVisibility::Shown,
                                        defaultKeyBarPlace(true, 3840, 1));
  EXPECT_EQ(board.side, KeyBarSide::Bottom);
  for (const PixelRect& button : board.buttons) EXPECT_GE(button.top, 2160 / 2);
}

TEST(KeyBarPlaces, NamesAndTheNearestEdge) {
  for (KeyBarPlace place : {KeyBarPlace::Auto, KeyBarPlace::Left, KeyBarPlace::Right, KeyBarPlace::Bottom})
    EXPECT_EQ(keyBarPlaceNamed(keyBarPlaceName(place)), place);
  EXPECT_EQ(keyBarPlaceNamed("top"), KeyBarPlace::Auto);
  EXPECT_EQ(keyBarPlaceNamed(""), KeyBarPlace::Auto);
  const FrameLayout layout = layoutFrame(1600, 900, 1, KeyBarVisibility::Shown);
  EXPECT_EQ(keyBarPlaceAt(layout, 20, 400), KeyBarPlace::Left);
  EXPECT_EQ(keyBarPlaceAt(layout, 1580, 100), KeyBarPlace::Right);
  EXPECT_EQ(keyBarPlaceAt(layout, 800, 880), KeyBarPlace::Bottom);
  EXPECT_EQ(keyBarPlaceAt(layout, 700, 20), KeyBarPlace::Left) << "no top edge: the nearer side";
}

// The handle pressed puts the bar away; dragged, it moves the bar, shown, and the console is
// told once to keep the choice.
TEST(KeyBarPlaces, DraggingTheHandleMovesTheBar) {
  PlacedKeyBar frame(KeyBarVisibility::Shown);
  frame.resize(1600, 900, 1);
  ASSERT_EQ(frame.layout().side, KeyBarSide::Right);
  const PixelRect handle = frame.layout().handle;
  const double x = handle.left + handle.width() / 2.0, y = handle.top + handle.height() / 2.0;
  EXPECT_TRUE(frame.press(x, y, 0));
  EXPECT_TRUE(frame.move(x - 10, y + 10, 10));  // a wobble is still a press
  EXPECT_TRUE(frame.lift(20));
  EXPECT_EQ(frame.visibility(), KeyBarVisibility::Hidden);
  EXPECT_FALSE(frame.takePlaceChosen());

  const PixelRect away = frame.layout().handle;
  EXPECT_TRUE(frame.press(away.left + 5, away.top + 5, 100));
  EXPECT_TRUE(frame.move(400, 500, 110));
  EXPECT_TRUE(frame.move(30, 450, 120));
  EXPECT_TRUE(frame.lift(130));
  EXPECT_EQ(frame.visibility(), KeyBarVisibility::Shown);
  EXPECT_EQ(frame.layout().side, KeyBarSide::Left);
  EXPECT_EQ(frame.place(), KeyBarPlace::Left);
  EXPECT_TRUE(frame.takePlaceChosen());
  EXPECT_FALSE(frame.takePlaceChosen());

  const PixelRect left = frame.layout().handle;
  EXPECT_TRUE(frame.press(left.left + 5, left.top + 5, 200));
  EXPECT_TRUE(frame.move(800, 890, 210));
  EXPECT_TRUE(frame.lift(220));
  EXPECT_EQ(frame.layout().side, KeyBarSide::Bottom);
  EXPECT_EQ(frame.visibility(), KeyBarVisibility::Shown);
}

}  // namespace
}  // namespace zukei
