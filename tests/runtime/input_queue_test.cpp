// The queue of keys and pointer states between the window and the lesson.
#include <gtest/gtest.h>

#include <string>

#include "input_queue.h"

namespace zukei {
namespace {

PointerState at(int32_t x, int32_t y, bool left = false) { return {{x, y}, left, false}; }

// A pen so large that no position between two reported ones is needed.
constexpr double kWidePen = 1000;
// The lesson's pen as it starts: radius 3, a path step of 2 units.
constexpr double kPen = 3;

TEST(InputQueue, KeysComeOutInOrderAndAFullBufferDropsTheNewest) {
  InputQueue input;
  for (size_t i = 0; i < InputQueue::kTypeAhead; ++i) {
    EXPECT_TRUE(input.pushKey(std::to_string(i)));
  }
  EXPECT_FALSE(input.pushKey("late"));
  for (size_t i = 0; i < InputQueue::kTypeAhead; ++i) {
    EXPECT_EQ(input.takePass(kWidePen), std::to_string(i));
  }
  EXPECT_TRUE(input.empty());
  EXPECT_EQ(input.takePass(kWidePen), "");
  EXPECT_TRUE(input.pushKey("again"));  // room once read
  EXPECT_EQ(input.takePass(kWidePen), "again");
}

TEST(InputQueue, EachPassTakesOneStateSoADragLeavesNoGapsAndKeysKeepTheirPlace) {
  InputQueue input;
  input.pushPointer(at(10, 10));
  input.pushPointer(at(10, 10, true));
  input.pushPointer(at(20, 30, true));
  input.pushKey("d");
  input.pushPointer(at(20, 30, false));
  struct Pass {
    std::string key;
    int32_t x;
    bool left;
  };
  for (const Pass& pass : {Pass{"", 10, false}, Pass{"", 10, true}, Pass{"", 20, true},
                           Pass{"d", 20, true}, Pass{"", 20, false}}) {
    EXPECT_EQ(input.takePass(kWidePen), pass.key);
    EXPECT_EQ(input.pointer().position.x, pass.x);
    EXPECT_EQ(input.pointer().left, pass.left);
  }
  EXPECT_EQ(input.takePass(kWidePen), "");  // nothing new: the last state stays
  EXPECT_EQ(input.pointer().position.y, 30);
}

TEST(InputQueue, AWaitForAKeyAppliesThePointerStatesBeforeIt) {
  InputQueue input;
  input.pushPointer(at(1, 1, true));
  input.pushPointer(at(5, 7));
  input.pushKey("+");
  input.pushPointer(at(9, 9));
  EXPECT_EQ(input.takeKey(), "+");
  EXPECT_EQ(input.pointer().position.x, 5);
  EXPECT_FALSE(input.hasKey());
  EXPECT_EQ(input.takeKey(), std::nullopt);
  EXPECT_EQ(input.pointer().position.x, 9);
  EXPECT_TRUE(input.empty());
}

TEST(InputQueue, AFullBacklogKeepsTheNewestPositionAndEveryButtonChange) {
  InputQueue input;
  for (size_t i = 0; i < InputQueue::kPointerBacklog; ++i) input.pushPointer(at(0, 0, true));
  input.pushPointer(at(50, 60, true));   // replaces the last waiting state
  input.pushPointer(at(50, 60, false));  // the release is kept
  size_t passes = 0;
  PointerState last;
  PointerState beforeLast;
  while (!input.empty()) {
    input.takePass(kWidePen);
    beforeLast = last;
    last = input.pointer();
    ++passes;
  }
  EXPECT_EQ(passes, InputQueue::kPointerBacklog + 1);
  EXPECT_EQ(beforeLast.position.x, 50);
  EXPECT_TRUE(beforeLast.left);
  EXPECT_FALSE(last.left);
}

TEST(InputQueue, AStrokeGivesThePathBetweenItsPositionsOnePerPass) {
  InputQueue input;
  input.pushPointer(at(100, 100));
  input.pushPointer(at(100, 100, true));  // press: no path from where the button was up
  input.pushPointer(at(110, 100, true));  // a quick stroke: 100 to 110 in one report
  input.pushKey("4");
  input.pushPointer(at(110, 104, true));
  input.pushPointer(at(150, 100, false));  // released on the way: no path
  input.pushPointer(at(160, 100, false));  // moved with the button up: no path
  struct Pass {
    std::string key;
    int32_t x, y;
    bool left;
  };
  const Pass expected[] = {
      {"", 100, 100, false}, {"", 100, 100, true},                         // up, press
      {"", 102, 100, true},  {"", 104, 100, true},  {"", 106, 100, true},  // the path
      {"", 108, 100, true},  {"", 110, 100, true},                         // the report
      {"4", 110, 100, true},                                               // the key, in turn
      {"", 110, 102, true},  {"", 110, 104, true},
      {"", 150, 100, false}, {"", 160, 100, false},
  };
  for (const Pass& pass : expected) {
    EXPECT_FALSE(input.empty());
    EXPECT_EQ(input.takePass(kPen), pass.key);
    EXPECT_EQ(input.pointer().position.x, pass.x);
    EXPECT_EQ(input.pointer().position.y, pass.y);
    EXPECT_EQ(input.pointer().left, pass.left);
  }
  EXPECT_TRUE(input.empty());
}

TEST(InputQueue, ThePathIsSpacedForThePenOfThePassThatStartsIt) {
  InputQueue input;
  input.pushPointer(at(0, 0, true));
  input.pushPointer(at(30, 0, true));
  input.takePass(kPen);
  int passes = 0;
  while (!input.empty()) {
    input.takePass(10);  // step 7
    ++passes;
  }
  EXPECT_EQ(passes, 5);  // 6, 12, 18, 24, 30 (ceil(30 / 7) = 5 steps)
  EXPECT_EQ(input.pointer().position.x, 30);
}

TEST(InputQueue, AWaitForAKeyDropsThePathOfAStroke) {
  InputQueue input;
  input.pushPointer(at(0, 0, true));
  input.pushPointer(at(100, 0, true));
  input.pushKey("+");
  input.takePass(kPen);
  input.takePass(kPen);  // the first position of the path
  EXPECT_EQ(input.pointer().position.x, 2);
  EXPECT_EQ(input.takeKey(), "+");
  EXPECT_EQ(input.pointer().position.x, 100);
  EXPECT_TRUE(input.empty());
}

}  // namespace
}  // namespace zukei
