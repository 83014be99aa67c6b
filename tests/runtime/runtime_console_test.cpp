// The runtime console over a fake platform whose events, clock and output the test sets:
// keys, pointer paths, the key bar's presses, repeat and question, the frames and saving,
// as every front end gets them.
#include "runtime_console.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "key_bar_table.h"
#include "lesson_keys.h"

namespace zukei {
namespace {

struct FakePlatform : Platform {
  std::deque<PlatformEvent> events;
  std::function<void()> duringWait;  // what arrives while the console sleeps
  double clock = 0;
  OutputSize size{1280, 800, 1, 1};
  double interval = 0;
  int waits = 0;
  double lastUntil = 0;
  int checks = 0;
  int fullScreens = 0;
  std::vector<FrameUpdate> frames;  // each present; only its flags and areas are read
  std::vector<Image> saved;
  bool clockFollowsWaits = false;  // a wait lasts until the time it was given
  bool showing = true;             // false: a headless run's, with no frames and no clock

  bool takeEvent(PlatformEvent& event) override {
    if (events.empty()) return false;
    event = events.front();
    events.pop_front();
    return true;
  }
  void wait(double until) override {
    ++waits;
    lastUntil = until;
    if (clockFollowsWaits && until != kNever) clock = std::max(clock, until);
    if (duringWait) {
      auto arrive = std::move(duringWait);
      duringWait = nullptr;
      arrive();
    }
  }
  double now() override { return clock; }
  OutputSize outputSize() override { return size; }
  bool showsFrames() const override { return showing; }
  double frameInterval() const override { return interval; }
  void present(const FrameUpdate& frame) override { frames.push_back(frame); }
  double checkInterval() const override { return 5; }
  bool check() override {
    ++checks;
    return true;
  }
  void toggleFullScreen() override { ++fullScreens; }
  void saveImage(const Image& image, const std::string&) override { saved.push_back(image); }
};

PlatformEvent key(const std::string& text, bool repeat = false) {
  PlatformEvent event;
  event.text = text;
  event.repeat = repeat;
  return event;
}

PlatformEvent text(const std::string& typed) {
  PlatformEvent event = key(typed);
  event.kind = PlatformEvent::Kind::Text;
  return event;
}

PlatformEvent of(PlatformEvent::Kind kind) {
  PlatformEvent event;
  event.kind = kind;
  return event;
}

using Change = PlatformEvent::Change;

PlatformEvent pointer(Change change, double x, double y, bool left, bool touch = false) {
  PlatformEvent event = of(PlatformEvent::Kind::Pointer);
  event.change = change;
  event.x = x;
  event.y = y;
  event.left = left;
  event.touch = touch;
  return event;
}

struct RuntimeTest : ::testing::Test {
  FakePlatform platform;
  std::optional<RuntimeConsole> console;

  void start(KeyBarVisibility bar = KeyBarVisibility::Shown) { console.emplace(platform, bar); }
  RuntimeConsole& c() { return *console; }

  // The output pixel of a world position (the centre of its unit).
  double px(double units) const {
    const Viewport& p = console->layout().picture;
    return p.area.left + (units + 0.5) * p.scale;
  }
  double py(double units) const {
    const Viewport& p = console->layout().picture;
    return p.area.top + (units + 0.5) * p.scale;
  }
  PixelRect button(std::string_view label, std::string_view key = {}) {
    return console->layout().buttons[size_t(keyBarButtonIndex(label, key))];
  }
  void press(const PixelRect& b, bool touch = false) {
    platform.events.push_back(pointer(Change::Press, b.left + 3, b.top + 3, true, touch));
  }
  void lift(const PixelRect& b) {
    platform.events.push_back(pointer(Change::Lift, b.left + 3, b.top + 3, false));
  }
  std::string mouse() {
    return std::to_string(c().PfMOUSE1(0, 0)) + "," + std::to_string(c().PfMOUSE1(0, 1)) +
           (c().PfMOUSE2(0, 2, 0) ? " down" : " up");
  }
};

// Each pass of the lesson's loop takes one key or pointer state, in the order they came.
TEST_F(RuntimeTest, PassesTakeKeysAndPointerStatesInOrder) {
  start(KeyBarVisibility::Absent);
  struct Case {
    const char* name;
    std::vector<PlatformEvent> events;
    std::vector<std::string> passes;  // PfINKEY24 per pass, then "mouse" after the last
    std::string mouse;
  };
  const Case cases[] = {
      {"keys as they come", {key(kKeyRight), key("d")}, {kKeyRight, "d"}, "0,0 up"},
      {"typed text folded", {text("＋ａ"), text("\x01"), text("３")}, {"+", "a", "3"}, "0,0 up"},
      {"a drag and a key after it",
       {pointer(Change::Press, 0, 0, true), pointer(Change::Move, 0, 0, true), key("4"),
        pointer(Change::Lift, 0, 0, false)},
       {"", "", "4", ""},
       "0,0 up"},
  };
  for (const Case& test : cases) {
    platform.events.assign(test.events.begin(), test.events.end());
    for (const std::string& pass : test.passes) EXPECT_EQ(c().PfINKEY24(0), pass) << test.name;
    EXPECT_EQ(mouse(), test.mouse) << test.name;
    EXPECT_EQ(platform.waits, 0) << test.name;
  }
}

TEST_F(RuntimeTest, AStrokeGivesThePathBetweenItsPositionsAndAWaitForAKeySkipsIt) {
  start(KeyBarVisibility::Absent);
  platform.events = {pointer(Change::Press, px(100), py(100), true),
                     pointer(Change::Move, px(110), py(100), true), key("9")};
  std::vector<int32_t> xs;
  for (int pass = 0; pass < 8; ++pass) {
    if (c().PfINKEY24(0) == "9") break;
    xs.push_back(c().PfMOUSE1(0, 0));
  }
  // The lesson's first pen (radius 1) steps at most one unit along each axis.
  EXPECT_EQ(xs, (std::vector<int32_t>{100, 101, 102, 103, 104, 105, 106, 107}));
  EXPECT_EQ(c().PfINPUT241(0, 1), "9");  // the rest of the path is no pen while waiting
  EXPECT_EQ(mouse(), "110,100 down");
}

TEST_F(RuntimeTest, APointerOffThePictureReportsTheNearestEdgeAndFractionsScaleToTheOutput) {
  start(KeyBarVisibility::Absent);
  PlatformEvent far = pointer(Change::Move, 1e6, -50, false);
  PlatformEvent corner = pointer(Change::Move, 1, 1, false);
  corner.place = PlatformEvent::Place::Fraction;
  platform.events = {far, corner};
  c().PfINKEY24(0);
  EXPECT_EQ(mouse(), "639,0 up");
  c().PfINKEY24(0);  // the output's bottom right corner
  EXPECT_EQ(mouse(), "639," + std::to_string(maxPointerY()) + " up");
}

TEST_F(RuntimeTest, AnEmptyPassSleepsOnceUntilTheBarIsDueAndTakesWhatArrives) {
  start();
  EXPECT_EQ(c().PfINKEY24(0), "");
  EXPECT_EQ(platform.waits, 1);
  EXPECT_EQ(platform.lastUntil, Platform::kNever);  // only an event wakes it
  platform.duringWait = [&] { platform.events.push_back(key("a")); };
  EXPECT_EQ(c().PfINKEY24(0), "a");
  EXPECT_EQ(platform.waits, 2);
}

// A tap on a button is its key and not the pen; the bar's own buttons ask the platform.
TEST_F(RuntimeTest, BarButtonsAreKeysFullScreenAndSaving) {
  start();
  press(button("ヒント"));
  lift(button("ヒント"));
  press(button("全画面"));
  lift(button("全画面"));
  press(button("保存"));
  lift(button("保存"));
  EXPECT_EQ(c().PfINKEY24(0), "3");
  EXPECT_EQ(mouse(), "0,0 up");
  EXPECT_EQ(platform.fullScreens, 1);
  ASSERT_EQ(platform.saved.size(), 1u);  // the board: the picture alone, as it is shown
  EXPECT_EQ(platform.saved[0].width, c().layout().picture.area.width());
  platform.events = {of(PlatformEvent::Kind::Save), of(PlatformEvent::Kind::FullScreen)};
  c().PfINKEY24(0);
  EXPECT_EQ(platform.saved.size(), 2u);
  EXPECT_EQ(platform.fullScreens, 2);
}

// On an output that shows no bar yet, the first touch brings it up and draws nothing, up to
// its lift; a mouse press is the pen at once.
TEST_F(RuntimeTest, TheFirstTouchBringsUpTheBarAndIsSwallowed) {
  start(KeyBarVisibility::Absent);
  platform.events = {pointer(Change::Press, px(200), py(200), true, true),
                     pointer(Change::Move, px(210), py(200), true, true),
                     pointer(Change::Lift, px(210), py(200), false, true)};
  c().PfINKEY24(0);
  EXPECT_EQ(c().layout().visibility, KeyBarVisibility::Shown);
  EXPECT_EQ(mouse(), "0,0 up");
  platform.events = {pointer(Change::Press, px(20), py(30), true)};
  c().PfINKEY24(0);
  EXPECT_EQ(mouse(), "20,30 down");
}

// A held ▼ repeats on the platform's clock while no key waits; 終了 asks once, and its
// question lapses.
TEST_F(RuntimeTest, HeldButtonsRepeatAndTheEndAsksOnce) {
  start();
  press(button("▼"));
  EXPECT_EQ(c().PfINKEY24(0), kKeyDown);
  EXPECT_EQ(c().PfINKEY24(0), "");
  EXPECT_EQ(platform.lastUntil, KeyBar::kRepeatDelayMs);  // the sleep ends for the repeat
  platform.clock = KeyBar::kRepeatDelayMs;
  EXPECT_EQ(c().PfINKEY24(0), kKeyDown);
  platform.events = {of(PlatformEvent::Kind::FocusLost)};  // the lift went elsewhere
  platform.clock += 10 * KeyBar::kRepeatIntervalMs;
  EXPECT_EQ(c().PfINKEY24(0), "");
  EXPECT_EQ(c().PfINKEY24(0), "");

  press(button("終了"));
  lift(button("終了"));
  EXPECT_EQ(c().PfINKEY24(0), "");  // the question
  platform.clock += KeyBar::kConfirmMs + 1;
  press(button("終了"));
  lift(button("終了"));
  EXPECT_EQ(c().PfINKEY24(0), "");  // lapsed: asked again
  press(button("終了"));
  lift(button("終了"));
  EXPECT_EQ(c().PfINKEY24(0), "1");
}

// A held key's repeat waits for the lesson: dropped while a key is still waiting.
TEST_F(RuntimeTest, AKeyRepeatIsDroppedWhileAKeyWaits) {
  start();
  platform.events = {key(kKeyRight), key(kKeyRight, true), key(kKeyRight, true)};
  EXPECT_EQ(c().PfINKEY24(0), kKeyRight);
  EXPECT_EQ(c().PfINKEY24(0), "");
  platform.events = {key(kKeyRight, true)};
  EXPECT_EQ(c().PfINKEY24(0), kKeyRight);
}

TEST_F(RuntimeTest, FramesGoOutWhenDueAndNeverInTheMiddleOfAStatement) {
  start();
  c().PfINKEY24(0);
  ASSERT_EQ(platform.frames.size(), 1u);
  EXPECT_TRUE(platform.frames[0].whole);
  c().PfINKEY24(0);
  EXPECT_EQ(platform.frames.size(), 1u) << "nothing changed";

  c().screen().box(10, 100, 50, 120, 15);
  for (int i = 0; i < 20; ++i) {
    platform.clock += 1;
    c().PbCheckTrapMsg();
  }
  EXPECT_EQ(platform.frames.size(), 1u) << "the picture may be half drawn";
  EXPECT_EQ(platform.checks, 4);  // once per check interval
  c().PfINKEY24(0);
  ASSERT_EQ(platform.frames.size(), 2u);
  EXPECT_FALSE(platform.frames[1].whole);
  EXPECT_TRUE(platform.frames[1].picture);
  EXPECT_TRUE(platform.frames[1].barChange.empty());

  // A lit button goes out with the lesson's answer to its key, not ahead of it.
  press(button("線分"));
  EXPECT_EQ(c().PfINKEY24(0), "d");
  EXPECT_EQ(platform.frames.size(), 2u);
  c().screen().box(10, 100, 60, 130, 14);
  c().PfINKEY24(0);  // the answer may take one more pass
  EXPECT_EQ(platform.frames.size(), 2u);
  c().PfINKEY24(0);
  ASSERT_EQ(platform.frames.size(), 3u);
  EXPECT_TRUE(platform.frames[2].picture);
  EXPECT_FALSE(platform.frames[2].barChange.empty());

  // A new size is a new layout, shown whole.
  platform.size = {1024, 768, 1, 1};
  platform.events = {of(PlatformEvent::Kind::Resized)};
  c().PfINKEY24(0);
  ASSERT_EQ(platform.frames.size(), 4u);
  EXPECT_TRUE(platform.frames[3].whole);
  EXPECT_EQ(platform.frames[3].layout.width, 1024);
}

// Within a frame interval of the last frame a change waits, and the sleep ends for it.
TEST_F(RuntimeTest, AChangeRightAfterAFrameGoesOutAtTheNextInterval) {
  platform.interval = 16;
  start();
  c().PfINKEY24(0);
  ASSERT_EQ(platform.frames.size(), 1u);
  platform.clock = 4;
  c().screen().box(10, 100, 50, 120, 15);
  c().PfINKEY24(0);
  EXPECT_EQ(platform.frames.size(), 1u);
  EXPECT_EQ(platform.lastUntil, 16);
  platform.clock = 16;
  c().PfINKEY24(0);
  EXPECT_EQ(platform.frames.size(), 2u);
}

// The lesson's answer to a key that takes two passes (the hint, then the help lines printed
// again in its colour) goes out in one frame; pen marks, without a key, as they come.
TEST_F(RuntimeTest, AKeysAnswerOverTwoPassesIsOneFrame) {
  start();
  c().PfINKEY24(0);
  ASSERT_EQ(platform.frames.size(), 1u);
  platform.events = {key("3")};
  EXPECT_EQ(c().PfINKEY24(0), "3");
  c().screen().text(1, 20, "hint", 15);
  EXPECT_EQ(c().PfINKEY24(0), "");
  EXPECT_EQ(platform.frames.size(), 1u) << "the answer's second pass has not run yet";
  c().screen().text(1, 2, "help", 15);
  c().PfINKEY24(0);
  ASSERT_EQ(platform.frames.size(), 2u);
  EXPECT_EQ(c().screen().cell(1, 2).colour, 15);
  c().PfINKEY24(0);
  EXPECT_EQ(platform.frames.size(), 2u) << "nothing changed since";

  platform.clock += 100;
  c().screen().circle(100, 100, 3, 9);  // a pen mark, no key
  c().PfINKEY24(0);
  EXPECT_EQ(platform.frames.size(), 3u);
}

TEST_F(RuntimeTest, QuitEndsTheRunWithStatusZero) {
  start();
  platform.events = {key("a"), of(PlatformEvent::Kind::Quit)};
  try {
    c().PfINKEY24(0);
    FAIL() << "no RunEnded";
  } catch (const RunEnded& ended) {
    EXPECT_EQ(ended.status, 0);
  }
}

// A step of a prepared lesson being played: a key after the step's first one comes a held
// key's repeat interval after the pass before, the pen at the played pen's speed, passes
// that bring nothing new at once; each pass's picture goes out as the step goes, and a run
// with no frames gives the step at once.
TEST_F(RuntimeTest, AStepBeingPlayedIsPacedAsTheClassCanFollowIt) {
  struct Pass {
    bool key;
    double pen;
  };
  struct Case {
    const char* name;
    bool frames;
    std::vector<Pass> passes;
    std::vector<double> due;  // the clock when each pass is given, from the step's start
  };
  constexpr double repeat = KeyBar::kRepeatIntervalMs;
  constexpr double unitMs = 1 / RuntimeConsole::kPlayedPenSpeed;  // one unit of the pen
  const Case cases[] = {
      {"turns at the repeat rate", true,
       {{true, 0}, {true, 0}, {true, 0}}, {0, repeat, 2 * repeat}},
      {"a stroke along its path", true,
       {{false, 0}, {false, 3}, {false, 4}, {false, 0}}, {0, 3 * unitMs, 7 * unitMs, 7 * unitMs}},
      {"a key after a stroke", true,
       {{false, 6}, {true, 0}, {true, 0}}, {6 * unitMs, 6 * unitMs, 6 * unitMs + repeat}},
      {"no frames: at once", false, {{true, 0}, {true, 0}, {false, 50}}, {}},
  };
  platform.clockFollowsWaits = true;
  start();
  c().PfINKEY24(0);
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    platform.showing = test.frames;
    platform.clock += 1000;
    const double start = platform.clock;
    const size_t frames = platform.frames.size();
    c().startStep();
    std::vector<double> due;
    for (size_t i = 0; i < test.passes.size(); ++i) {
      c().screen().box(10, 100, 20 + int(i), 120, 15);  // what the lesson draws in a pass
      if (!c().pace(test.passes[i].key, test.passes[i].pen)) break;
      due.push_back(platform.clock - start);
    }
    ASSERT_EQ(due.size(), test.due.size());
    for (size_t i = 0; i < due.size(); ++i) EXPECT_NEAR(due[i], test.due[i], 1e-6) << i;
    // Each pass given after the first shows the picture the pass before drew.
    if (test.frames) {
      EXPECT_GE(platform.frames.size(), frames + test.passes.size() - 1);
    }
  }
}

// Whatever the teacher does while a step plays (a key, a press on the picture, 次へ, a bar
// button) has the rest of the step given at once, and is then taken as it came; a pointer
// that only moves is no such thing.
TEST_F(RuntimeTest, WhatTheTeacherDoesWhileAStepPlaysEndsThePacing) {
  PlatformEvent next = of(PlatformEvent::Kind::Record);
  next.command = RecordCommand::Next;
  struct Case {
    const char* name;
    std::function<PlatformEvent(RuntimeTest&)> event;
    bool ends;
    std::string then;  // the next pass: its key, "down" for the pen, "next" for the command
  };
  const Case cases[] = {
      {"a key", [](RuntimeTest&) { return key("d"); }, true, "d"},
      {"a press on the picture",
       [](RuntimeTest& t) { return pointer(Change::Press, t.px(300), t.py(200), true); }, true,
       "down"},
      {"次へ", [&](RuntimeTest&) { return next; }, true, "next"},
      {"a bar button",
       [](RuntimeTest& t) {
         const PixelRect b = t.button("ヒント");
         return pointer(Change::Press, b.left + 3, b.top + 3, true);
       },
       true, "3"},
      {"a move", [](RuntimeTest& t) { return pointer(Change::Move, t.px(300), t.py(200), false); },
       false, ""},
  };
  platform.clockFollowsWaits = true;
  start();
  c().takeRecordCommands(true);
  c().PfINKEY24(0);
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    c().startStep();
    ASSERT_TRUE(c().pace(true, 0));
    const PlatformEvent event = test.event(*this);
    platform.duringWait = [&] { platform.events.push_back(event); };
    EXPECT_EQ(c().pace(true, 0), !test.ends);
    EXPECT_EQ(c().pace(false, 30), !test.ends) << "the rest, at once";
    std::string then;
    try {
      then = c().PfINKEY24(0);
      if (then.empty() && c().PfMOUSE2(0, 0, 0)) then = "down";
    } catch (const RecordWordMet& met) {
      then = met.command == RecordCommand::Next ? "next" : "other";
    }
    EXPECT_EQ(then, test.then);
    platform.events = {pointer(Change::Lift, px(300), py(200), false),
                       pointer(Change::Lift, 0, 0, false)};
    c().PfINKEY24(0);
    c().PfINKEY24(0);
  }
}

// The bar shows where a lesson being played stands; a message on the picture says it only
// where the bar does not show it, or where a press changed nothing.
TEST_F(RuntimeTest, WhereAPlayedLessonStandsIsTheBarsAndAMessageOnlyWhereNeeded) {
  const RecordCommand next = RecordCommand::Next;
  const RecordCommand previous = RecordCommand::Previous;
  struct Case {
    const char* name;
    KeyBarVisibility bar;
    KeyBarSteps before;
    KeyBarSteps after;
    const RecordCommand* pressed;
    std::string message;
  };
  const Case cases[] = {
      {"a step on, the bar shown", KeyBarVisibility::Shown, {2, 12}, {3, 12}, &next, ""},
      {"a step back, the bar shown", KeyBarVisibility::Shown, {3, 12}, {2, 12}, &previous, ""},
      {"at the end", KeyBarVisibility::Shown, {12, 12}, {12, 12}, &next, "次へ 12 / 12"},
      {"the bar put away", KeyBarVisibility::Hidden, {2, 12}, {3, 12}, &next, "次へ 3 / 12"},
      {"no bar", KeyBarVisibility::Absent, {3, 12}, {2, 12}, &previous, "前へ 2 / 12"},
      {"told, not pressed", KeyBarVisibility::Absent, {3, 12}, {2, 12}, nullptr, ""},
      {"nothing played", KeyBarVisibility::Absent, {0, 0}, {0, 0}, &next, ""},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    start(test.bar);
    c().showSteps(test.before.played, test.before.count, nullptr);
    c().showSteps(test.after.played, test.after.count, test.pressed);
    EXPECT_EQ(c().keyBar().steps(), test.after);
    EXPECT_EQ(c().keyBar().look().message, test.message);
  }
}

// A panel over the picture: its keys go to it, and while it holds the input the lesson's
// keys and pen do too; the lesson's inputs are told to it; frames are whole while it shows
// and once after.
struct FakePanel : PictureOverlay {
  uint64_t changes = 0;
  bool shown = false;
  bool holds = false;
  std::vector<std::string> taken;   // panel keys and held keys, as the panel got them
  std::vector<std::string> inputs;  // the lesson's inputs

  uint64_t revision() override { return changes; }
  void paint(const FrameLayout& layout, Image& image, PixelRect& place) override {
    place = shown ? PixelRect::sized(layout.picture.area.left, layout.picture.area.top, 8, 8)
                  : PixelRect{};
    image.width = image.height = 8;
    image.rgba.assign(8 * 8 * 4, 0xFF);
  }
  bool takePanelKey(PanelKey key) override {
    taken.push_back("panel " + std::to_string(int(key)));
    return true;
  }
  bool holdsInput() override { return holds; }
  void takeKey(const std::string& key) override { taken.push_back(key); }
  bool takePress(double, double) override { return false; }
  std::string takeLine() override { return {}; }
  KeyBarClass barClass() override { return {.boardsShown = holds}; }
  void inputTaken(const std::string& key, int32_t, int32_t, bool) override {
    inputs.push_back(key);
  }
};

TEST_F(RuntimeTest, APanelTakesItsKeysAndHoldsTheLessonsWhileItSaysSo) {
  start(KeyBarVisibility::Absent);
  FakePanel panel;
  c().setOverlay(&panel);
  PlatformEvent broadcast = of(PlatformEvent::Kind::Panel);
  broadcast.panel = PanelKey::Broadcast;
  platform.events = {broadcast, key("d")};
  EXPECT_EQ(c().PfINKEY24(0), "d");
  panel.holds = true;
  platform.events = {key(kKeyDown), pointer(Change::Press, px(100), py(100), true)};
  EXPECT_EQ(c().PfINKEY24(0), "");
  EXPECT_EQ(mouse(), "0,0 up");
  EXPECT_EQ(panel.taken, (std::vector<std::string>{"panel 0", kKeyDown}));
  EXPECT_EQ(panel.inputs, (std::vector<std::string>{"d", ""}));

  const size_t before = platform.frames.size();
  panel.shown = true;
  ++panel.changes;
  c().PfINKEY24(0);
  panel.shown = false;
  ++panel.changes;
  c().PfINKEY24(0);
  c().screen().box(10, 100, 50, 120, 15);
  c().PfINKEY24(0);
  ASSERT_EQ(platform.frames.size(), before + 3);
  EXPECT_TRUE(platform.frames[before].whole);
  EXPECT_FALSE(platform.frames[before].overlayPlace.empty());
  EXPECT_TRUE(platform.frames[before + 1].whole) << "the panel went: all of it drawn again";
  EXPECT_TRUE(platform.frames[before + 1].overlayPlace.empty());
  EXPECT_FALSE(platform.frames[before + 2].whole);
  c().setOverlay(nullptr);
}

// With a panel, the bar has 配信 and 提出 too, which are its F5 and F6, and 提出 its Esc while
// the panel holds the input; without one the bar is the lesson's alone.
TEST_F(RuntimeTest, APanelPutsItsButtonsOnTheBar) {
  start();
  EXPECT_EQ(c().layout().buttons.size(), keyBarButtons().size());
  FakePanel panel;
  c().setOverlay(&panel);
  ASSERT_EQ(c().layout().buttons.size(), keyBarButtons(true).size());
  for (const char* label : {"配信", "提出"}) {
    press(button(label));
    lift(button(label));
  }
  platform.events.push_back(key("d"));
  EXPECT_EQ(c().PfINKEY24(0), "d");
  panel.holds = true;
  press(button("提出"));
  lift(button("提出"));
  EXPECT_EQ(c().PfINKEY24(0), "");
  EXPECT_EQ(panel.taken, (std::vector<std::string>{"panel 0", "panel 1", "panel 2"}));
  EXPECT_EQ(mouse(), "0,0 up") << "a press on the bar is no pen";
  c().setOverlay(nullptr);
  EXPECT_EQ(c().layout().buttons.size(), keyBarButtons().size());
}

}  // namespace
}  // namespace zukei
