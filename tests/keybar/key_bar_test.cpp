// What a press on the key bar does, driven by a clock the test moves by hand: keys, the
// repeat of a held button and its pace, sliding off, 終了's question, the handle and F2.
#include "key_bar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "key_bar_live.h"
#include "key_bar_table.h"

namespace zukei {
namespace {

// A button's row, failing the test when there is none.
int buttonOf(std::string_view label, std::string_view key = {}) {
  const int row = keyBarButtonIndex(label, key);
  EXPECT_GE(row, 0) << "no button " << label;
  return row < 0 ? 0 : row;
}

struct KeyBarTest : ::testing::Test {
  FrameLayout layout = layoutFrame(1920, 1080, 1, KeyBarVisibility::Shown);
  KeyBar bar{KeyBarVisibility::Shown};
  double now = 0;

  double centreX(int button) const {
    const PixelRect& b = layout.buttons[size_t(button)];
    return b.left + b.width() / 2.0;
  }
  double centreY(int button) const {
    const PixelRect& b = layout.buttons[size_t(button)];
    return b.top + b.height() / 2.0;
  }
  // A press where the lesson reads the button's key (－ only from the transition on).
  bool press(int button) {
    const KeyBarButton& row = keyBarButtons()[size_t(button)];
    if (!keyBarButtonLive(row, bar.look().lesson.section, true)) {
      for (InputSection section : {InputSection::Problem1, InputSection::Transition})
        if (keyBarButtonLive(row, section, true)) bar.setLesson({section});
    }
    return bar.press(layout, centreX(button), centreY(button), now);
  }

  // The keys given since the last call.
  std::vector<std::string> keys() {
    std::vector<std::string> out;
    for (const KeyBarCommand& command : bar.takeCommands()) {
      EXPECT_EQ(command.kind, KeyBarCommand::Kind::Key);
      out.push_back(command.key);
    }
    return out;
  }
  // Moves the clock to `until` in steps of `step` ms, ticking at each, as a console's loop
  // would; gives how many keys came.
  int runUntil(double until, double step = 1, bool keysWaiting = false) {
    int count = 0;
    while (now + step <= until + 1e-9) {
      now += step;
      bar.tick(now, keysWaiting);
      count += int(keys().size());
    }
    return count;
  }
};

// Every button that is a key gives exactly the key the keyboard gives, once per press.
TEST_F(KeyBarTest, APressIsTheKeyboardsKey) {
  const auto buttons = keyBarButtons();
  for (size_t i = 0; i < buttons.size(); ++i) {
    const KeyBarButton& row = buttons[i];
    if (row.action != KeyBarAction::Key && row.action != KeyBarAction::RepeatingKey) continue;
    SCOPED_TRACE(std::string(row.label));
    EXPECT_TRUE(press(int(i)));
    EXPECT_EQ(keys(), std::vector<std::string>{std::string(row.key)});
    EXPECT_TRUE(bar.lift(now));
    EXPECT_TRUE(keys().empty());
  }
  // The arrows are the characters 28 to 31.
  EXPECT_EQ(buttons[size_t(buttonOf("▶"))].key, "\x1c");
  EXPECT_EQ(buttons[size_t(buttonOf("◀"))].key, "\x1d");
  EXPECT_EQ(buttons[size_t(buttonOf("▲"))].key, "\x1e");
  EXPECT_EQ(buttons[size_t(buttonOf("▼"))].key, "\x1f");
}

TEST_F(KeyBarTest, FullScreenAndSaveAreCommandsOfTheirOwn) {
  press(buttonOf("全画面"));
  EXPECT_EQ(bar.takeCommands(), (std::vector<KeyBarCommand>{{KeyBarCommand::Kind::FullScreen, {}}}));
  bar.lift(now);
  press(buttonOf("保存"));
  EXPECT_EQ(bar.takeCommands(), (std::vector<KeyBarCommand>{{KeyBarCommand::Kind::Save, {}}}));
  bar.lift(now);
  bar.setRecordKept(true);
  press(buttonOf("戻す"));
  EXPECT_EQ(bar.takeCommands(), (std::vector<KeyBarCommand>{
                                    {KeyBarCommand::Kind::Record, {}, RecordCommand::Undo}}));
  bar.lift(now);
  press(buttonOf("進む"));
  EXPECT_EQ(bar.takeCommands(), (std::vector<KeyBarCommand>{
                                    {KeyBarCommand::Kind::Record, {}, RecordCommand::Redo}}));
}

// 配信 and 提出 stand on the bar only in a teaching window, last; the bar's other rows are
// the same with them or without.
TEST(KeyBarTable, TheClassButtonsAreATeachingWindowsOnly) {
  const auto own = keyBarButtons(), teaching = keyBarButtons(true);
  ASSERT_EQ(teaching.size(), own.size() + 2);
  for (size_t i = 0; i < own.size(); ++i) {
    EXPECT_EQ(&own[i], &teaching[i]);
    EXPECT_NE(own[i].group, KeyBarGroup::Class) << own[i].label;
  }
  EXPECT_EQ(teaching[own.size()].label, "配信");
  EXPECT_EQ(teaching[own.size()].action, KeyBarAction::Broadcast);
  EXPECT_EQ(teaching[own.size() + 1].label, "提出");
  EXPECT_EQ(teaching[own.size() + 1].action, KeyBarAction::HandIns);
  EXPECT_EQ(layoutFrame(1920, 1080, 1, KeyBarVisibility::Shown).buttons.size(), own.size());
}

// Their small lines: the key while alone; the room opening or open under 配信; under 提出
// the boards handed in, and while the list or 注目 is shown, the way back.
TEST(KeyBarTable, TheClassButtonsSmallLinesAreTheRoomsState) {
  using Room = KeyBarClass::Room;
  const KeyBarButton& broadcast = keyBarButtons(true)[size_t(buttonOf("配信"))];
  const KeyBarButton& handIns = keyBarButtons(true)[size_t(buttonOf("提出"))];
  struct Case {
    KeyBarClass panel;
    const char* broadcast;
    const char* handIns;
  };
  const Case cases[] = {
      {{}, "F5", "F6"},
      {{.room = Room::Opening, .codeShown = true}, "接続中 F5", "F6"},
      {{.room = Room::Open, .codeShown = true}, "配信中 F5", "0 件 F6"},
      {{.room = Room::Open, .handIns = 12}, "配信中 F5", "12 件 F6"},
      {{.room = Room::Open, .handIns = 12, .boardsShown = true}, "配信中 F5", "戻る Esc"},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(keyBarClassLine(broadcast, test.panel), test.broadcast);
    EXPECT_EQ(keyBarClassLine(handIns, test.panel), test.handIns);
  }
}

// A press on 配信 is F5's command; on 提出 F6's, or Esc's while the list or 注目 is shown.
TEST(KeyBarTable, TheClassButtonsAreThePanelsKeys) {
  const FrameLayout layout =
      layoutFrame(1920, 1080, 1, KeyBarVisibility::Shown, KeyBarPlace::Auto, true);
  KeyBar bar{KeyBarVisibility::Shown};
  bar.setClass(KeyBarClass{});
  using Kind = KeyBarCommand::Kind;
  const auto pressed = [&](const char* label) {
    const PixelRect& box = layout.buttons[size_t(buttonOf(label))];
    EXPECT_TRUE(bar.press(layout, box.left + 2, box.top + 2, 0));
    bar.lift(0);
    const std::vector<KeyBarCommand> commands = bar.takeCommands();
    return commands.size() == 1 ? commands[0].kind : Kind::Key;
  };
  EXPECT_EQ(pressed("配信"), Kind::Broadcast);
  EXPECT_EQ(pressed("提出"), Kind::HandIns);
  bar.setClass(KeyBarClass{.room = KeyBarClass::Room::Open, .boardsShown = true});
  EXPECT_EQ(pressed("提出"), Kind::Back);
  EXPECT_EQ(pressed("配信"), Kind::Broadcast);
  EXPECT_TRUE(bar.look().message.empty());
}

// Held for a second: the key at once, the first repeat after 0.4 s, then 15 a second.
TEST_F(KeyBarTest, AHeldArrowRepeatsLikeAHeldKey) {
  press(buttonOf("▶"));
  EXPECT_EQ(keys().size(), 1u);
  EXPECT_EQ(runUntil(399), 0);
  EXPECT_EQ(runUntil(400), 1);
  EXPECT_EQ(runUntil(990), 8);  // at 466.7, 533.3, ..., 933.3
  bar.lift(now);
  EXPECT_EQ(runUntil(3000), 0);
  EXPECT_EQ(bar.nextDue(), KeyBar::kNever);
}

TEST_F(KeyBarTest, OnlyTheTurnsAndStepsRepeat) {
  for (const char* label : {"▶", "◀", "▲", "▼", "＋", "－"}) {
    now = 0;
    press(buttonOf(label));
    keys();
    EXPECT_GT(runUntil(1000), 0) << label;
    bar.lift(now);
  }
  for (const char* label : {"線分", "ヒント", "色", "大", "小", "やり直し"}) {
    now = 0;
    press(buttonOf(label));
    keys();
    EXPECT_EQ(runUntil(2000), 0) << label;
    bar.lift(now);
  }
}

// While the lesson has not taken the last key, no repeat is added: a slow lesson gets one
// key at a time, and nothing is left over to act after the finger lifts.
TEST_F(KeyBarTest, RepeatsNeverRunAheadOfTheLesson) {
  press(buttonOf("▶"));
  keys();
  EXPECT_EQ(runUntil(1500, 1, /*keysWaiting=*/true), 0);
  // The lesson takes its key at 1500: the overdue repeat comes at once, the next a whole
  // interval later, not in a burst.
  EXPECT_EQ(runUntil(1501), 1);
  EXPECT_EQ(runUntil(1501 + 66), 0);
  EXPECT_EQ(runUntil(1501 + 67), 1);
  bar.lift(now);
  EXPECT_EQ(runUntil(2000), 0);
}

// Ticks that come late (a busy console) still give one key a tick at most.
TEST_F(KeyBarTest, LateTicksGiveNoBurst) {
  press(buttonOf("＋"));
  keys();
  now = 2000;
  bar.tick(now, false);
  EXPECT_EQ(keys().size(), 1u);
  bar.tick(now, false);
  EXPECT_TRUE(keys().empty());
  EXPECT_NEAR(bar.nextDue(), 2000 + KeyBar::kRepeatIntervalMs, 1e-9);
}

TEST_F(KeyBarTest, SlidingOffAButtonLetsItGo) {
  const int right = buttonOf("▶");
  press(right);
  keys();
  EXPECT_EQ(bar.look().pressed, right);
  EXPECT_EQ(runUntil(500), 2);
  const PixelRect& b = layout.buttons[size_t(right)];
  EXPECT_TRUE(bar.move(layout, b.left + b.width() / 2.0, b.top + 2, now));  // still on it
  EXPECT_TRUE(bar.move(layout, b.left + b.width() / 2.0, b.top - 3, now));  // off
  EXPECT_EQ(bar.look().pressed, -1);
  EXPECT_EQ(runUntil(1500), 0);
  // Coming back onto the button does not press it again; the moves stay the bar's.
  EXPECT_TRUE(bar.move(layout, centreX(right), centreY(right), now));
  EXPECT_EQ(runUntil(2500), 0);
  EXPECT_TRUE(bar.lift(now));
  EXPECT_FALSE(bar.lift(now));
}

// 終了 and やり直し both ask: the first press asks (on the button and over the picture), the
// second within three seconds sends the key.
TEST_F(KeyBarTest, QuitAndRestartAskOnceAndActOnTheSecondPress) {
  for (const auto& [label, key] : {std::pair{"終了", "1"}, std::pair{"やり直し", "9"}}) {
    SCOPED_TRACE(label);
    const int button = buttonOf(label);
    const double start = now;
    press(button);
    bar.lift(now);
    EXPECT_TRUE(keys().empty()) << "one press must not act";
    EXPECT_EQ(bar.look().asking, button);
    EXPECT_EQ(bar.look().message, keyBarButtons()[size_t(button)].questionMessage);
    EXPECT_EQ(bar.nextDue(), start + KeyBar::kConfirmMs);
    runUntil(start + 2999);
    EXPECT_EQ(bar.look().asking, button);
    press(button);
    bar.lift(now);
    EXPECT_EQ(keys(), std::vector<std::string>{key});
    EXPECT_EQ(bar.look().asking, -1);
    EXPECT_EQ(bar.look().message, "");
    now += 5000;
  }
}

// やり直し asks as 終了 does, each with its own question: a press of the other asks anew.
TEST_F(KeyBarTest, StartingAgainAsksOnceAndEachButtonItsOwnQuestion) {
  const int again = buttonOf("やり直し");
  const int quit = buttonOf("終了");
  EXPECT_EQ(keyBarButtons()[size_t(again)].question, "もう一度\nでやり直し");
  EXPECT_EQ(keyBarButtons()[size_t(quit)].question, "もう一度\nで終了");
  press(again);
  bar.lift(now);
  EXPECT_TRUE(keys().empty());
  EXPECT_EQ(bar.look().asking, again);
  press(quit);
  bar.lift(now);
  EXPECT_TRUE(keys().empty()) << "終了 asks for itself, not on behalf of やり直し";
  EXPECT_EQ(bar.look().asking, quit);
  press(again);
  bar.lift(now);
  press(again);
  EXPECT_EQ(keys(), std::vector<std::string>{"9"});
  EXPECT_EQ(bar.look().asking, -1);
}

TEST_F(KeyBarTest, TheQuestionLapsesAfterThreeSeconds) {
  const int quit = buttonOf("終了");
  press(quit);
  bar.lift(now);
  const uint64_t asking = bar.revision();
  runUntil(3000);
  EXPECT_EQ(bar.look().asking, -1);
  EXPECT_EQ(bar.look().message, "") << "the question over the picture goes with it";
  EXPECT_NE(bar.revision(), asking);  // the button is drawn back as 終了
  press(quit);
  EXPECT_TRUE(keys().empty()) << "after the question lapsed, a press asks again";
  EXPECT_EQ(bar.look().asking, quit);
}

TEST_F(KeyBarTest, AnotherPressTakesTheQuestionBack) {
  const int quit = buttonOf("終了");
  press(quit);
  bar.lift(now);
  press(buttonOf("ヒント"));
  EXPECT_EQ(keys(), std::vector<std::string>{"3"});
  EXPECT_EQ(bar.look().asking, -1);
  bar.lift(now);
  press(quit);
  EXPECT_TRUE(keys().empty());
}

TEST_F(KeyBarTest, TheHandleAndF2HideAndShowTheBar) {
  const PixelRect& h = layout.handle;
  EXPECT_TRUE(bar.press(layout, h.left + 1, h.top + 1, now));
  EXPECT_EQ(bar.visibility(), KeyBarVisibility::Hidden);
  EXPECT_TRUE(bar.look().handlePressed);
  EXPECT_TRUE(bar.lift(now));
  EXPECT_FALSE(bar.look().handlePressed);
  bar.toggle();  // F2
  EXPECT_EQ(bar.visibility(), KeyBarVisibility::Shown);
  bar.toggle();
  EXPECT_EQ(bar.visibility(), KeyBarVisibility::Hidden);
  EXPECT_TRUE(bar.takeCommands().empty());
  // A touch does not bring back a bar that was put away.
  EXPECT_FALSE(bar.showForTouch());
  EXPECT_EQ(bar.visibility(), KeyBarVisibility::Hidden);
}

TEST(KeyBarVisibility, TheFirstTouchOrF2BringsUpABarNeverShown) {
  KeyBar touched;
  EXPECT_TRUE(touched.showForTouch());
  EXPECT_EQ(touched.visibility(), KeyBarVisibility::Shown);
  EXPECT_FALSE(touched.showForTouch());
  KeyBar keyed;
  keyed.toggle();
  EXPECT_EQ(keyed.visibility(), KeyBarVisibility::Shown);
  // A bar that starts as its handle alone (a page on a PC with a mouse) was never shown:
  // the first touch brings it up all the same, and once put away again it stays away.
  KeyBar handle(KeyBarVisibility::Hidden);
  EXPECT_TRUE(handle.showForTouch());
  EXPECT_EQ(handle.visibility(), KeyBarVisibility::Shown);
  handle.toggle();
  EXPECT_FALSE(handle.showForTouch());
  EXPECT_EQ(handle.visibility(), KeyBarVisibility::Hidden);
}

// The picture is the pen's; the panel between buttons is nobody's, to the end of the press.
TEST_F(KeyBarTest, ThePictureIsThePensAndThePanelNobodys) {
  const Viewport& p = layout.picture;
  EXPECT_FALSE(bar.press(layout, p.area.left + 10, p.area.top + 10, now));
  EXPECT_FALSE(bar.move(layout, p.area.left + 20, p.area.top + 20, now));
  EXPECT_FALSE(bar.lift(now));
  EXPECT_TRUE(bar.press(layout, layout.bar.left + 1, layout.bar.top + 1, now));
  EXPECT_TRUE(bar.move(layout, p.area.left + 20, p.area.top + 20, now));
  EXPECT_TRUE(bar.lift(now));
  EXPECT_TRUE(bar.takeCommands().empty());
  EXPECT_EQ(bar.look().pressed, -1);
}

TEST_F(KeyBarTest, ThePressedButtonShowsUntilTheLift) {
  const uint64_t before = bar.revision();
  const int colour = buttonOf("色");
  press(colour);
  EXPECT_EQ(bar.look().pressed, colour);
  EXPECT_NE(bar.revision(), before);
  const uint64_t pressed = bar.revision();
  runUntil(1000);
  EXPECT_EQ(bar.revision(), pressed);  // nothing to draw while it is held
  bar.lift(now);
  EXPECT_EQ(bar.look().pressed, -1);
  EXPECT_NE(bar.revision(), pressed);
}

TEST_F(KeyBarTest, CancelEndsAHoldLikeALift) {
  press(buttonOf("◀"));
  keys();
  bar.cancel();
  EXPECT_EQ(runUntil(1000), 0);
  EXPECT_EQ(bar.look().pressed, -1);
}

}  // namespace
}  // namespace zukei
