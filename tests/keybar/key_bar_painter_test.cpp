// The key bar as drawn: every label in the lesson's font, the pressed and asking states,
// the overlay colours of the 合同 buttons.
#include "key_bar_painter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>

#include "font.h"
#include "image_probe.h"
#include "key_bar_live.h"
#include "key_bar_table.h"
#include "text_encoding.h"

namespace zukei {
namespace {

using test::pixel;

// A button's row, failing the test when there is none.
// The look of a shown bar with a button held, one asking, the handle held.
KeyBarLook shownLook(int pressed = -1, int asking = -1, bool handlePressed = false) {
  KeyBarLook look;
  look.visibility = KeyBarVisibility::Shown;
  look.pressed = pressed;
  look.asking = asking;
  look.handlePressed = handlePressed;
  return look;
}

int buttonOf(std::string_view label, std::string_view key = {}) {
  const int row = keyBarButtonIndex(label, key);
  EXPECT_GE(row, 0) << "no button " << label;
  return row < 0 ? 0 : row;
}

// The colours inside a box of the output, given the bar's panel image.
std::set<uint32_t> coloursIn(const Image& panel, const FrameLayout& layout, const PixelRect& box) {
  std::set<uint32_t> colours;
  for (int y = box.top; y < box.bottom; ++y) {
    for (int x = box.left; x < box.right; ++x) {
      const Rgba c = pixel(panel, x - layout.bar.left, y - layout.bar.top);
      colours.insert(uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b);
    }
  }
  return colours;
}

uint32_t packed(Rgba c) { return uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b; }

// The colour at the middle of a button's left edge, just inside its rounded face.
Rgba faceOf(const Image& panel, const FrameLayout& layout, int button) {
  const PixelRect& b = layout.buttons[size_t(button)];
  return pixel(panel, b.left + 2 - layout.bar.left, b.top + b.height() / 2 - layout.bar.top);
}

TEST(KeyBarFont, EveryCharacterOfTheBarIsInTheEmbeddedFont) {
  std::string texts;
  for (std::string_view message :
       {keyBarNotHereMessage(), keyBarSavedMessage(), keyBarNotSavedMessage()})
    texts += message;
  texts += keyBarStepMessage(true, 3, 12) + keyBarStepMessage(false, 2, 12);
  for (const KeyBarButton& button : keyBarButtons(true)) {
    for (std::string_view text : {button.label, button.keyName, button.detail, button.question,
                                  button.questionMessage})
      texts += text;
    for (const KeyBarClass& panel :
         {KeyBarClass{.room = KeyBarClass::Room::Opening}, KeyBarClass{.room = KeyBarClass::Room::Open},
          KeyBarClass{.boardsShown = true}})
      texts += keyBarClassLine(button, panel);
  }
  for (const TextCharacter& character : splitText(texts)) {
    if (character.codePoint == '\n') continue;
    EXPECT_TRUE(fontHasGlyph(character.codePoint)) << "U+" << std::hex << uint32_t(character.codePoint);
  }
}

TEST(KeyBarPainter, AnAbsentBarDrawsNothing) {
  KeyBarPainter painter;
  Image image;
  image.width = 3;
  painter.paint(layoutFrame(1024, 768, 1, KeyBarVisibility::Absent), {}, image);
  EXPECT_EQ(image.width, 0);
  EXPECT_TRUE(image.rgba.empty());
}

struct PainterTest : ::testing::TestWithParam<std::pair<int, int>> {
  FrameLayout layout =
      layoutFrame(GetParam().first, GetParam().second, 1, KeyBarVisibility::Shown);
  KeyBarPainter painter;
  Image panel;
  KeyBarLook look = shownLook();
};

// Each button shows its face and, on it, text that stands well off the face: its label and
// its key.
TEST_P(PainterTest, EveryButtonHasAFaceAndText) {
  painter.paint(layout, look, panel);
  ASSERT_EQ(panel.width, layout.bar.width());
  ASSERT_EQ(panel.height, layout.bar.height());
  const auto buttons = keyBarButtons();
  for (size_t i = 0; i < buttons.size(); ++i) {
    SCOPED_TRACE(std::string(buttons[i].label));
    const Rgba face = faceOf(panel, layout, int(i));
    // A dimmed button's text is faint, but there.
    const int contrast = keyBarButtonLive(buttons[i], look.lesson.section, look.recordKept) ? 0x80 : 0x30;
    int text = 0;
    const PixelRect& b = layout.buttons[i];
    for (int y = b.top; y < b.top + b.height(); ++y) {
      for (int x = b.left; x < b.left + b.width(); ++x) {
        const Rgba c = pixel(panel, x - layout.bar.left, y - layout.bar.top);
        if (std::max({std::abs(c.r - face.r), std::abs(c.g - face.g), std::abs(c.b - face.b)}) > contrast)
          ++text;
      }
    }
    EXPECT_GT(text, 20);
  }
}

// Pressed, a button lights up; the others keep their face.
TEST_P(PainterTest, APressedButtonLightsUp) {
  painter.paint(layout, look, panel);
  const int turn = buttonOf("▶");
  const Rgba face = faceOf(panel, layout, turn);
  look.pressed = turn;
  Image pressed;
  painter.paint(layout, look, pressed);
  const Rgba lit = faceOf(pressed, layout, turn);
  EXPECT_GT(lit.r + lit.g + lit.b, face.r + face.g + face.b + 3 * 0x80);
  EXPECT_EQ(faceOf(pressed, layout, buttonOf("◀")), face);
}

// The two 合同 buttons carry the colours of the overlays they show, from the palette.
TEST_P(PainterTest, TheCongruenceButtonsCarryTheirOverlayColours) {
  painter.paint(layout, look, panel);
  const int cae = buttonOf("合同", "a");
  const int bad = buttonOf("合同", "s");
  const uint32_t caeColour = packed(palette()[kCaeOverlayColour]);
  const uint32_t badColour = packed(palette()[kBadOverlayColour]);
  EXPECT_TRUE(coloursIn(panel, layout, layout.buttons[size_t(cae)]).count(caeColour));
  EXPECT_FALSE(coloursIn(panel, layout, layout.buttons[size_t(cae)]).count(badColour));
  EXPECT_TRUE(coloursIn(panel, layout, layout.buttons[size_t(bad)]).count(badColour));
  EXPECT_FALSE(coloursIn(panel, layout, layout.buttons[size_t(buttonOf("線分"))]).count(caeColour));
}

// While 終了 asks for its second press it turns red and shows the question, not its label.
TEST_P(PainterTest, TheQuestionOfQuitIsRedAndNew) {
  const int quit = buttonOf("終了");
  painter.paint(layout, look, panel);
  look.asking = quit;
  Image asking;
  painter.paint(layout, look, asking);
  const Rgba face = faceOf(asking, layout, quit);
  EXPECT_GT(face.r, 0xA0);
  EXPECT_LT(face.g, 0x60);
  EXPECT_NE(coloursIn(panel, layout, layout.buttons[size_t(quit)]),
            coloursIn(asking, layout, layout.buttons[size_t(quit)]));
  EXPECT_EQ(faceOf(asking, layout, buttonOf("やり直し")), faceOf(panel, layout, buttonOf("やり直し")));
}

// A repaint after a press, a lift or 終了's question gives exactly the picture a whole paint
// of the new look gives, and says where it painted.
TEST_P(PainterTest, ARepaintIsAWholePaintOfTheNewLook) {
  const int turn = buttonOf("▶");
  const int quit = buttonOf("終了");
  const PixelRect& turnBox = layout.buttons[size_t(turn)];
  const PixelRect& quitBox = layout.buttons[size_t(quit)];
  const auto around = [](std::initializer_list<PixelRect> boxes) {
    PixelRect united;
    for (const PixelRect& b : boxes) united = united.united(b);
    return united;
  };
  struct Step {
    KeyBarLook look;
    PixelRect painted;  // around the buttons whose look changed
  };
  const Step steps[] = {
      {shownLook(turn), turnBox},
      {shownLook(quit, quit), around({turnBox, quitBox})},
      {shownLook(-1, quit), quitBox},
      {shownLook(-1, -1, true), around({quitBox, layout.handle})},
      {shownLook(), layout.handle},
  };
  KeyBarLook before = look;
  painter.paint(layout, before, panel);
  for (const Step& step : steps) {
    EXPECT_EQ(painter.repaint(layout, before, step.look, panel), step.painted);
    Image whole;
    KeyBarPainter().paint(layout, step.look, whole);
    ASSERT_EQ(panel.rgba, whole.rgba);
    before = step.look;
  }
  EXPECT_TRUE(painter.repaint(layout, before, before, panel).empty());
}

// A lesson being played: 前へ and 次へ come alive, and under 次へ stands where it is; a new
// place repaints 次へ alone, as a whole paint of it would draw it.
TEST_P(PainterTest, WhereALessonBeingPlayedStandsShowsUnderNext) {
  const int previous = buttonOf("前へ");
  const int next = buttonOf("次へ");
  const PixelRect& previousBox = layout.buttons[size_t(previous)];
  const PixelRect& nextBox = layout.buttons[size_t(next)];
  KeyBarLook notPlayed = look;
  notPlayed.recordKept = true;
  KeyBarLook third = notPlayed;
  third.steps = {3, 12};
  KeyBarLook fourth = notPlayed;
  fourth.steps = {4, 12};
  painter.paint(layout, notPlayed, panel);
  const Rgba dim = faceOf(panel, layout, next);
  EXPECT_EQ(painter.repaint(layout, notPlayed, third, panel), previousBox.united(nextBox));
  const Rgba live = faceOf(panel, layout, next);
  EXPECT_GT(live.r + live.g + live.b, dim.r + dim.g + dim.b);
  EXPECT_EQ(faceOf(panel, layout, previous), live);
  Image thirdPanel = panel;
  EXPECT_EQ(painter.repaint(layout, third, fourth, panel), nextBox);
  Image whole;
  KeyBarPainter().paint(layout, fourth, whole);
  EXPECT_EQ(panel.rgba, whole.rgba);
  EXPECT_NE(panel.rgba, thirdPanel.rgba) << "3 / 12 and 4 / 12 look alike";
}

// A teaching window's bar: 配信 and 提出 after the others, their small lines the room's
// state; 配信 lit while the code is shown, 提出 while the list or 注目 is, each change
// repainting that button alone, as a whole paint draws it.
TEST_P(PainterTest, TheClassButtonsShowTheRoom) {
  const FrameLayout teaching =
      layoutFrame(GetParam().first, GetParam().second, 1, KeyBarVisibility::Shown,
                  KeyBarPlace::Auto, true);
  const int broadcast = buttonOf("配信"), handIns = buttonOf("提出");
  ASSERT_EQ(teaching.buttons.size(), keyBarButtons(true).size());
  const PixelRect& broadcastBox = teaching.buttons[size_t(broadcast)];
  const PixelRect& handInsBox = teaching.buttons[size_t(handIns)];
  using Room = KeyBarClass::Room;
  struct Step {
    const char* name;
    KeyBarClass panel;
    PixelRect painted;
  };
  const Step steps[] = {
      {"opening", {.room = Room::Opening, .codeShown = true}, broadcastBox},
      {"open", {.room = Room::Open, .codeShown = true}, broadcastBox.united(handInsBox)},
      {"code closed", {.room = Room::Open}, broadcastBox},
      {"a board came", {.room = Room::Open, .handIns = 1}, handInsBox},
      {"the list", {.room = Room::Open, .handIns = 1, .boardsShown = true}, handInsBox},
      {"back", {.room = Room::Open, .handIns = 1}, handInsBox},
  };
  KeyBarLook before = look;
  before.teaching = KeyBarClass{};
  painter.paint(teaching, before, panel);
  const Rgba plain = faceOf(panel, teaching, broadcast);
  EXPECT_EQ(faceOf(panel, teaching, handIns), plain);
  std::set<std::vector<uint8_t>> seen{panel.rgba};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    KeyBarLook after = look;
    after.teaching = step.panel;
    EXPECT_EQ(painter.repaint(teaching, before, after, panel), step.painted);
    Image whole;
    KeyBarPainter().paint(teaching, after, whole);
    ASSERT_EQ(panel.rgba, whole.rgba);
    EXPECT_EQ(faceOf(panel, teaching, broadcast) != plain, step.panel.codeShown);
    EXPECT_EQ(faceOf(panel, teaching, handIns) != plain, step.panel.boardsShown);
    seen.insert(panel.rgba);
    before = after;
  }
  EXPECT_EQ(seen.size(), std::size(steps)) << "two states of the room look alike";
}

INSTANTIATE_TEST_SUITE_P(Outputs, PainterTest,
                         ::testing::Values(std::pair{1920, 1080}, std::pair{1024, 768},
                                           std::pair{768, 1024}));

// The state of the lesson on the buttons: a dimmed button sinks, a toggle that is on takes
// the colour of what it shows, the pen's buttons carry its colour.
TEST_P(PainterTest, TheButtonsShowTheLessonsState) {
  painter.paint(layout, look, panel);
  const Rgba liveFace = faceOf(panel, layout, buttonOf("ヒント"));
  KeyBarLook state = look;
  state.lesson.section = InputSection::Transition;
  state.lesson.caeOverlay = true;  // left on from the first problem, but not shown here
  state.lesson.penColour = 13;
  Image transition;
  painter.paint(layout, state, transition);
  const Rgba dimFace = faceOf(transition, layout, buttonOf("ヒント"));
  EXPECT_LT(dimFace.r + dimFace.g + dimFace.b, liveFace.r + liveFace.g + liveFace.b);
  EXPECT_EQ(faceOf(transition, layout, buttonOf("▲")), liveFace);
  EXPECT_EQ(faceOf(transition, layout, buttonOf("合同", "a")), dimFace) << "not lit where not shown";

  state.lesson.section = InputSection::Problem1;
  state.lesson.segments = true;
  Image lit;
  painter.paint(layout, state, lit);
  EXPECT_EQ(faceOf(lit, layout, buttonOf("合同", "a")), palette()[size_t(kCaeOverlayColour)]);
  EXPECT_EQ(faceOf(lit, layout, buttonOf("線分")), palette()[9]);
  EXPECT_EQ(faceOf(lit, layout, buttonOf("合同", "s")), liveFace);
  const uint32_t pen = packed(palette()[13]);
  for (const char* label : {"色", "大", "小"})
    EXPECT_TRUE(coloursIn(lit, layout, layout.buttons[size_t(buttonOf(label))]).count(pen)) << label;
  EXPECT_FALSE(coloursIn(lit, layout, layout.buttons[size_t(buttonOf("ヒント"))]).count(pen));
  // A larger pen, a larger dot.
  const auto penPixels = [&](const Image& image) {
    const PixelRect& b = layout.buttons[size_t(buttonOf("大"))];
    int count = 0;
    for (int y = b.top; y < b.top + b.height(); ++y)
      for (int x = b.left; x < b.left + b.width(); ++x)
        count += packed(pixel(image, x - layout.bar.left, y - layout.bar.top)) == pen;
    return count;
  };
  state.lesson.penRadius = 10;
  Image larger;
  painter.paint(layout, state, larger);
  EXPECT_GT(penPixels(larger), penPixels(lit));
}

}  // namespace
}  // namespace zukei
