// Which section the lesson is in, from the statement numbers it reports, and which of the
// bar's buttons are live there; what the bar reads of the lesson's variables.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "key_bar.h"
#include "key_bar_live.h"
#include "key_bar_table.h"
#include "lesson_view.h"

namespace zukei {
namespace {

using enum InputSection;

TEST(LessonView, TheStatementNumbersTellTheSection) {
  struct Case {
    int32_t statement;
    InputSection before;
    InputSection expected;
  };
  const std::vector<Case> cases = {
      {1, None, Problem1},          {12, None, Problem1},         {54, None, Problem1},
      {55, Transition, Problem1},   {88, None, Problem1},         {119, None, Problem1},
      {134, None, Problem1},        {137, Problem1, Transition},  {204, None, Transition},
      {206, Transition, None},      {259, Problem2, None},        {260, None, Problem2},
      {322, None, Problem2},        {337, None, Problem2},        {347, Problem2, None},
      // Shared subroutines and numbers outside every range keep the section they interrupt.
      {340, Transition, Transition}, {342, Problem2, Problem2},   {353, Problem1, Problem1},
      {355, Problem2, Problem2},    {0, Problem1, Problem1},      {120, Problem1, Problem1},
      {205, Transition, Transition}, {1000, Problem2, Problem2},  {-1, None, None},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(inputSectionOf(test.statement, test.before), test.expected)
        << "statement " << test.statement;
  }
}

// The view reads the variables the module description names, at each line's start, and
// stops reading them when the run is over.
TEST(LessonView, ReadsTheTogglesAndThePenThroughTheModuleDescription) {
  float dd = 0, aa = 0, ss = 0, iroiro = 4, hankei = 3;
  const ModuleDescription module{"TEST", nullptr,
                                 {{"DD", ModuleVariable::Type::Real, &dd},
                                  {"AA", ModuleVariable::Type::Real, &aa},
                                  {"SS", ModuleVariable::Type::Real, &ss},
                                  {"IROIRO", ModuleVariable::Type::Real, &iroiro},
                                  {"HANKEI", ModuleVariable::Type::Real, &hankei},
                                  {"A", ModuleVariable::Type::Text, nullptr}}};
  LessonView view;
  view.registerModule(module);
  view.statement(55);
  EXPECT_EQ(view.now(), (LessonSnapshot{Problem1, false, false, false, 9, 3}));
  dd = 1;
  ss = 1;
  iroiro = 7;
  hankei = 10;
  EXPECT_EQ(view.now().segments, false) << "read only when a line begins";
  view.statement(56);
  EXPECT_EQ(view.now(), (LessonSnapshot{Problem1, true, false, true, 15, 10}));
  iroiro = 8;  // for a moment after "4", before the loop wraps it to 1
  view.statement(64);
  EXPECT_EQ(view.now().penColour, 3);
  view.end();
  dd = 0;
  view.statement(57);
  EXPECT_EQ(view.now().section, None);
  EXPECT_TRUE(view.now().segments) << "nothing of the lesson is read after its end";
}

TEST(LessonView, AModuleWithoutTheVariablesLeavesTheStartingValues) {
  LessonView view;
  view.registerModule(ModuleDescription{"EMPTY", nullptr, {}});
  view.statement(260);
  EXPECT_EQ(view.now(), (LessonSnapshot{Problem2, false, false, false, 9, 3}));
}

// The second problem's start, with its pause, reads no key: every button that sends one
// is dimmed, the bar's own stay live (前へ and 次へ where a lesson being played has a step
// either way); the pen draws only in the two polling loops.
TEST(KeyBarLive, NoKeyIsLiveWhereTheLessonReadsNone) {
  for (const KeyBarButton& button : keyBarButtons(true)) {
    SCOPED_TRACE(std::string(button.label));
    EXPECT_EQ(keyBarButtonLive(button, None, true, {1, 3}), button.key.empty());
    EXPECT_TRUE(button.key.empty() || keyBarButtonLive(button, Problem1, false) ||
                keyBarButtonLive(button, Transition, false) ||
                keyBarButtonLive(button, Problem2, false))
        << "a button live nowhere";
  }
  EXPECT_TRUE(penLive(Problem1));
  EXPECT_TRUE(penLive(Problem2));
  EXPECT_FALSE(penLive(Transition));
  EXPECT_FALSE(penLive(None));
}

int buttonOf(std::string_view label, std::string_view key = {}) {
  return keyBarButtonIndex(label, key);
}

// A held button stops when the lesson moves to where its key is not read; a question of a
// button no longer live is taken back.
TEST(KeyBarLive, LeavingASectionLetsItsButtonsGo) {
  const FrameLayout layout = layoutFrame(1280, 720, 1, KeyBarVisibility::Shown);
  const auto centre = [&](int button, double& x, double& y) {
    const PixelRect& box = layout.buttons[size_t(button)];
    x = box.left + box.width() / 2.0;
    y = box.top + box.height() / 2.0;
  };
  KeyBar bar(KeyBarVisibility::Shown);
  bar.setLesson({Transition});
  double x = 0, y = 0;
  centre(buttonOf("＋"), x, y);
  ASSERT_TRUE(bar.press(layout, x, y, 0));
  EXPECT_EQ(bar.takeCommands().size(), 1u);
  bar.setLesson({None});  // the last step: the second problem starts
  bar.tick(1000, false);
  EXPECT_TRUE(bar.takeCommands().empty()) << "a held ＋ repeats no further";
  EXPECT_EQ(bar.look().pressed, -1);
  bar.setLesson({Problem2});
  bar.tick(2000, false);
  EXPECT_TRUE(bar.takeCommands().empty()) << "nor when the finger still rests on it";
  EXPECT_TRUE(bar.lift(2100));

  centre(buttonOf("終了"), x, y);
  ASSERT_TRUE(bar.press(layout, x, y, 3000));
  EXPECT_EQ(bar.look().asking, buttonOf("終了"));
  bar.setLesson({Transition});
  EXPECT_EQ(bar.look().asking, -1);
  EXPECT_EQ(bar.look().message, "");
}

// A dimmed button is no key and lights nothing; its note goes after a while, or at the
// next press.
TEST(KeyBarLive, ADimmedButtonGivesANoteAndNoKey) {
  const FrameLayout layout = layoutFrame(1280, 720, 1, KeyBarVisibility::Shown);
  KeyBar bar(KeyBarVisibility::Shown);
  bar.setLesson({Problem2});
  const PixelRect& hint = layout.buttons[size_t(buttonOf("ヒント"))];
  ASSERT_TRUE(bar.press(layout, hint.left + 2, hint.top + 2, 100));
  EXPECT_TRUE(bar.takeCommands().empty());
  EXPECT_EQ(bar.look().pressed, -1);
  EXPECT_EQ(bar.look().message, keyBarNotHereMessage());
  EXPECT_EQ(bar.nextDue(), 100 + KeyBar::kNoteMs);
  EXPECT_TRUE(bar.lift(150));
  bar.tick(100 + KeyBar::kNoteMs, false);
  EXPECT_EQ(bar.look().message, "");
  EXPECT_EQ(bar.nextDue(), KeyBar::kNever);

  ASSERT_TRUE(bar.press(layout, hint.left + 2, hint.top + 2, 5000));
  bar.lift(5010);
  const PixelRect& right = layout.buttons[size_t(buttonOf("▶"))];
  ASSERT_TRUE(bar.press(layout, right.left + 2, right.top + 2, 5100));
  EXPECT_EQ(bar.look().message, "") << "the next press takes the note away";
  EXPECT_EQ(bar.takeCommands().size(), 1u);
}

// 戻す and 進む act on the record: live in every section where it is kept, dimmed (a note,
// no command) where it is not; the other buttons do not depend on it.
TEST(KeyBarLive, UndoAndRedoAreLiveWhereTheRecordIsKept) {
  for (const KeyBarButton& button : keyBarButtons()) {
    SCOPED_TRACE(std::string(button.label));
    // 開く too: opening a board replays a record.
    const bool record = button.action == KeyBarAction::Undo ||
                        button.action == KeyBarAction::Redo || button.action == KeyBarAction::Open;
    for (InputSection section : {None, Problem1, Transition, Problem2}) {
      if (record) {
        EXPECT_TRUE(keyBarButtonLive(button, section, true));
        EXPECT_FALSE(keyBarButtonLive(button, section, false));
      } else {
        EXPECT_EQ(keyBarButtonLive(button, section, true),
                  keyBarButtonLive(button, section, false));
      }
    }
  }
  const FrameLayout layout = layoutFrame(1280, 720, 1, KeyBarVisibility::Shown);
  const PixelRect& undo = layout.buttons[size_t(buttonOf("戻す"))];
  KeyBar bar(KeyBarVisibility::Shown);
  ASSERT_TRUE(bar.press(layout, undo.left + 2, undo.top + 2, 100));
  EXPECT_TRUE(bar.takeCommands().empty());
  EXPECT_EQ(bar.look().message, keyBarNotHereMessage());
  bar.lift(150);
  bar.setRecordKept(true);
  EXPECT_TRUE(bar.look().recordKept);
  ASSERT_TRUE(bar.press(layout, undo.left + 2, undo.top + 2, 200));
  EXPECT_EQ(bar.takeCommands(), (std::vector<KeyBarCommand>{
                                    {KeyBarCommand::Kind::Record, {}, RecordCommand::Undo}}));
}

// 前へ and 次へ are live only while a prepared lesson is played, each where there is a step
// to go back or on to, in every section; a press sends its command, and on a dimmed one
// the note.
TEST(KeyBarLive, PreviousAndNextAreLiveWhileALessonIsPlayed) {
  struct Case {
    const char* name;
    bool recordKept;
    KeyBarSteps steps;
    bool previous;
    bool next;
  };
  const Case cases[] = {
      {"nothing played", true, {0, 0}, false, false},
      {"at the start", true, {0, 3}, false, true},
      {"between steps", true, {1, 3}, true, true},
      {"at the end", true, {3, 3}, true, false},
      {"record not kept", false, {1, 3}, false, false},
  };
  const FrameLayout layout = layoutFrame(1280, 720, 1, KeyBarVisibility::Shown);
  const int previous = buttonOf("前へ");
  const int next = buttonOf("次へ");
  ASSERT_GE(previous, 0);
  ASSERT_GE(next, 0);
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    for (InputSection section : {None, Problem1, Transition, Problem2}) {
      EXPECT_EQ(keyBarButtonLive(keyBarButtons()[size_t(previous)], section, test.recordKept,
                                 test.steps),
                test.previous);
      EXPECT_EQ(keyBarButtonLive(keyBarButtons()[size_t(next)], section, test.recordKept,
                                 test.steps),
                test.next);
    }
    for (const auto& [button, live, command] :
         {std::tuple{previous, test.previous, RecordCommand::Previous},
          std::tuple{next, test.next, RecordCommand::Next}}) {
      KeyBar bar(KeyBarVisibility::Shown);
      bar.setRecordKept(test.recordKept);
      bar.setSteps(test.steps);
      const PixelRect& box = layout.buttons[size_t(button)];
      ASSERT_TRUE(bar.press(layout, box.left + 2, box.top + 2, 100));
      if (live) {
        EXPECT_EQ(bar.takeCommands(),
                  (std::vector<KeyBarCommand>{{KeyBarCommand::Kind::Record, {}, command}}));
      } else {
        EXPECT_TRUE(bar.takeCommands().empty());
        EXPECT_EQ(bar.look().message, keyBarNotHereMessage());
      }
    }
  }
}

}  // namespace
}  // namespace zukei
