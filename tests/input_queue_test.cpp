// The queue of keys and pointer states between the window and the lesson.
#include <gtest/gtest.h>

#include <string>

#include "input_queue.h"

namespace zukei {
namespace {

// The last field stays false: these tests vary only the position and the left button.
PointerState at(int32_t x, int32_t y, bool left = false) { return {{x, y}, left, false}; }

TEST(InputQueue, KeysComeOutInOrderAndAFullBufferDropsTheNewest) {
  InputQueue input;
  for (size_t i = 0; i < InputQueue::kTypeAhead; ++i) {
    EXPECT_TRUE(input.pushKey(std::to_string(i)));
  }
  // The refused key must leave the waiting ones untouched, which the loop below checks.
  EXPECT_FALSE(input.pushKey("late"));
  for (size_t i = 0; i < InputQueue::kTypeAhead; ++i) {
    EXPECT_EQ(input.takePass(), std::to_string(i));
  }
  EXPECT_TRUE(input.empty());
  EXPECT_EQ(input.takePass(), "");
  EXPECT_TRUE(input.pushKey("again"));  // room once read
  EXPECT_EQ(input.takePass(), "again");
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
  // Five entries were pushed, so five passes take them. The pass that gives "d" still sees the
  // button down at x = 20, because the release was pushed after the key.
  for (const Pass& pass : {Pass{"", 10, false}, Pass{"", 10, true}, Pass{"", 20, true},
                           Pass{"d", 20, true}, Pass{"", 20, false}}) {
    EXPECT_EQ(input.takePass(), pass.key);
    EXPECT_EQ(input.pointer().position.x, pass.x);
    EXPECT_EQ(input.pointer().left, pass.left);
  }
  EXPECT_EQ(input.takePass(), "");  // nothing new: the last state stays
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
  // A pointer state is still waiting at this point, so hasKey() speaks for keys alone, unlike
  // empty().
  EXPECT_FALSE(input.hasKey());
  // Finding no key still applies the waiting states, which moves the pointer on to x = 9.
  EXPECT_EQ(input.takeKey(), std::nullopt);
  EXPECT_EQ(input.pointer().position.x, 9);
  EXPECT_TRUE(input.empty());
}

TEST(InputQueue, AFullBacklogKeepsTheNewestPositionAndEveryButtonChange) {
  InputQueue input;
  // These states are all equal, yet each takes a place of its own; the pass count below relies on
  // that.
  for (size_t i = 0; i < InputQueue::kPointerBacklog; ++i) input.pushPointer(at(0, 0, true));
  input.pushPointer(at(50, 60, true));   // replaces the last waiting state
  input.pushPointer(at(50, 60, false));  // the release is kept
  size_t passes = 0;
  PointerState last;
  PointerState beforeLast;
  while (!input.empty()) {
    input.takePass();
    // Trails one pass behind, so after the loop it holds the state before the release.
    beforeLast = last;
    last = input.pointer();
    ++passes;
  }
  // The move to (50, 60) takes the place of the last waiting state and adds none; the release adds
  // one beyond the backlog.
  EXPECT_EQ(passes, InputQueue::kPointerBacklog + 1);
  EXPECT_EQ(beforeLast.position.x, 50);
  EXPECT_TRUE(beforeLast.left);
  EXPECT_FALSE(last.left);
}

}  // namespace
}  // namespace zukei
