// The record's actions, its text as a key script, undo and redo, and steps.
#include "lesson_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zukei {
namespace {

constexpr char kRight = '\x1c';
constexpr char kLeft = '\x1d';

// The fields are key, pointer x, pointer y and button down. This pass has the button up, so a key
// pressed during a stroke is spelled out in the tables, as in {'5', 10, 20, true}.
LessonPass key(char k) { return {k, 0, 0, false}; }
LessonPass idle() { return {}; }
// A key of 0 means that no key came in this pass.
LessonPass pen(int16_t x, int16_t y, bool down = true) { return {0, x, y, down}; }

LessonRecord recordOf(const std::vector<LessonPass>& passes) {
  LessonRecord record;
  for (const LessonPass& pass : passes) record.add(pass);
  return record;
}

// The text without its heading line.
std::string body(const LessonRecord& record) {
  const std::string text = record.text();
  // Were there no line break, npos + 1 would wrap to 0 and the whole text would be returned.
  return text.substr(text.find('\n') + 1);
}

struct TextCase {
  const char* what;
  std::vector<LessonPass> passes;
  const char* text;
  size_t actions;
};

TEST(LessonRecord, ActionsAndTheirText) {
  // Each pass is written as its key or none, after any change of pointer or button. In the stroke
  // case the first pen pass gives "move 200 300 press none", and the unchanged second pass turns
  // that none into none*2; the pass after the release is joined in the same way.
  const TextCase cases[] = {
      {"nothing", {}, "", 0},
      {"idle polls before anything: no action, one counted entry",
       {idle(), idle(), idle()}, "none*3\n", 0},
      {"keys, each an action with the idle polls after it",
       {key('a'), idle(), idle(), key(kRight), key(' '), key('#')},
       "a none*2\nright\nspace\nhash\n", 4},
      {"a pen stroke from press to release is one action",
       {key('d'), pen(200, 300), pen(200, 300), pen(205, 301), pen(205, 301, false),
        pen(205, 301, false)},
       "d\nmove 200 300 press none*2 move 205 301 none release none*2\n", 2},
      {"a key during a stroke is an action of its own, the rest of the stroke with it",
       {pen(10, 20), {'5', 10, 20, true}, pen(11, 20), pen(11, 20, false)},
       "move 10 20 press none\n5 move 11 20 none release none\n", 2},
      {"the pointer moving with the button up starts no action",
       {key('a'), {0, 7, 8, false}, {'s', 7, 8, false}}, "a move 7 8 none\ns\n", 2},
  };
  for (const TextCase& c : cases) {
    const LessonRecord record = recordOf(c.passes);
    EXPECT_EQ(body(record), c.text) << c.what;
    EXPECT_EQ(record.actionCount(), c.actions) << c.what;
    // Idle passes count here but are not actions: the case of the four keys has 6 passes.
    EXPECT_EQ(record.passCount(), c.passes.size()) << c.what;
  }
  EXPECT_EQ(recordOf({}).text(), "# zukei: the lesson's record, a key script\n");
}

// Counting passes from 0, the three actions begin at 1, 3 and 5. Redo reports through its argument
// the first pass it has put back.
TEST(LessonRecord, UndoTakesBackActionsDownToTheStartAndRedoPutsThemBack) {
  LessonRecord record = recordOf({idle(), key('a'), idle(), pen(1, 2), pen(1, 2, false), key('s')});
  ASSERT_EQ(record.actionCount(), 3u);
  const std::string whole = record.text();
  EXPECT_TRUE(record.undo());
  EXPECT_EQ(body(record), "none\na none\nmove 1 2 press none release none\n");
  EXPECT_TRUE(record.undo());
  EXPECT_TRUE(record.undo());
  EXPECT_EQ(body(record), "none\n");  // the polls before the first action stay
  EXPECT_FALSE(record.undo());
  // A number that no redo here yields, so the first comparison shows that redo has set it.
  size_t from = 99;
  for (size_t expected : {1u, 3u, 5u}) {
    EXPECT_TRUE(record.redo(from));
    EXPECT_EQ(from, expected);
  }
  EXPECT_FALSE(record.redo(from));
  EXPECT_EQ(record.text(), whole);
}

// The idle poll joins the action before it, so s can still be put back; d starts a new action, and
// s is gone.
TEST(LessonRecord, ANewActionAfterUndoDropsTheRedoButIdlePollsDoNot) {
  LessonRecord record = recordOf({key('a'), key('s')});
  record.undo();
  record.add(idle());
  EXPECT_TRUE(record.canRedo());
  record.add(key('d'));
  EXPECT_FALSE(record.canRedo());
  EXPECT_EQ(body(record), "a none\nd\n");
}

// A pass, or a step marked there.
struct Item {
  LessonPass pass;
  bool mark = false;
};
Item p(LessonPass pass) { return {pass}; }
// With mark set, the loop below calls markStep and leaves the pass unused.
const Item kMark{{}, true};

struct StepCase {
  const char* what;
  std::vector<Item> items;
  // The number of actions up to the end of each step: three turns right and then one left give 3,
  // 4.
  std::vector<size_t> steps;
  const char* text;
};

// In the marks case the first mark joins a and s into a step ending at 2, and d's step ends at 3.
// The repeated mark adds nothing; the two turns then join by themselves, ending at 5.
TEST(LessonRecord, StepsJoinTurnsBySameKeyAndFollowMarks) {
  const StepCase cases[] = {
      {"turns by one key are one step; another key or a stroke ends it",
       {p(key(kRight)), p(key(kRight)), p(idle()), p(key(kRight)), p(key(kLeft)), p(key('a')),
        p(key(kLeft)), p(pen(5, 5)), p(pen(5, 5, false))},
       {3, 4, 5, 6, 7},
       "right\nright none\nright\nleft\na\nleft\nmove 5 5 press none release none\n"},
      {"a turn with the pen in it is no plain turn",
       {p(key(kRight)), p({kRight, 3, 3, true}), p({kRight, 3, 3, false})},
       {1, 2, 3},
       "right\nmove 3 3 press right\nrelease right\n"},
      {"marks make one step of what lies between them; after the last, steps by themselves",
       {p(key('a')), p(key('s')), kMark, p(key('d')), kMark, kMark, p(key(kRight)),
        p(key(kRight)), p(key('3'))},
       {2, 3, 5, 6},
       "a\ns step\nd step\nright\nright\n3\n"},
      {"a mark before any action marks nothing", {kMark, p(key('a'))}, {1}, "a\n"},
  };
  for (const StepCase& c : cases) {
    LessonRecord record;
    for (const Item& item : c.items) {
      if (item.mark)
        record.markStep();
      else
        record.add(item.pass);
    }
    EXPECT_EQ(record.steps(), c.steps) << c.what;
    EXPECT_EQ(body(record), c.text) << c.what;
  }
}

// The mark stood after s and goes with it, so a is a step by itself and the text has no step word.
TEST(LessonRecord, UndoDropsTheMarksOfWhatItTakesBack) {
  LessonRecord record = recordOf({key('a'), key('s')});
  record.markStep();
  record.undo();
  EXPECT_EQ(record.steps(), std::vector<size_t>{1});
  EXPECT_EQ(body(record), "a\n");
}

}  // namespace
}  // namespace zukei
