#include "script_input.h"

#include <gtest/gtest.h>

#include "console.h"

namespace zukei {
namespace {

ScriptInput inputFrom(const std::string& text) {
  KeyScript script;
  std::string error;
  EXPECT_TRUE(parseKeyScript(text, "t.keys", script, error)) << error;
  return ScriptInput(std::move(script));
}

std::string mouseState(const ScriptInput& input) {
  return std::to_string(input.pointer(0)) + "," + std::to_string(input.pointer(1)) + " " +
         std::to_string(input.button(0)) + " " + std::to_string(input.button(1));
}

TEST(ScriptInput, StartsWithThePointerAtTheOriginAndTheButtonUp) {
  const ScriptInput input = inputFrom("a");
  EXPECT_EQ(mouseState(input), "0,0 0 0");
}

TEST(ScriptInput, PollTakesOneKeyOrNoneAfterTheMouseTokensBeforeIt) {
  ScriptInput input = inputFrom("move 200 150 press none a release move 5 6 right");
  EXPECT_EQ(input.pollKey(), "");  // none
  EXPECT_EQ(mouseState(input), "200,150 -1 0");  // the right button is never down
  EXPECT_EQ(input.pollKey(), "a");
  EXPECT_EQ(mouseState(input), "200,150 -1 0");  // tokens after the key wait for the next poll
  EXPECT_EQ(input.pollKey(), "\x1c");
  EXPECT_EQ(mouseState(input), "5,6 0 0");
  EXPECT_THROW(input.pollKey(), RunEnded);
}

TEST(ScriptInput, WaitPassesOverNoneToTheNextKey) {
  ScriptInput input = inputFrom("none press none none move 1 2 b none c");
  EXPECT_EQ(input.waitKey(), "b");
  EXPECT_EQ(mouseState(input), "1,2 -1 0");
  EXPECT_EQ(input.pollKey(), "");
  EXPECT_EQ(input.waitKey(), "c");
}

TEST(ScriptInput, TheRunEndsWhenNoTokenIsLeft) {
  // Mouse tokens at the end are applied, then the run ends with status 0.
  ScriptInput input = inputFrom("a move 9 9 press");
  EXPECT_EQ(input.waitKey(), "a");
  try {
    input.pollKey();
    FAIL() << "no RunEnded";
  } catch (const RunEnded& ended) {
    EXPECT_EQ(ended.status, 0);
  }
  EXPECT_EQ(mouseState(input), "9,9 -1 0");
  EXPECT_THROW(input.waitKey(), RunEnded);
  // A script of "none" alone gives no key to wait for.
  ScriptInput idle = inputFrom("none none");
  EXPECT_THROW(idle.waitKey(), RunEnded);
  EXPECT_EQ(idle.remaining(), 0u);
}

// A stand-in for the key bar: touches left of x = 100 land on a button that gives "d",
// the rest on the pen at half the coordinates.
class HalfBar : public ScriptTouches {
 public:
  TouchOutcome touch(int32_t x, int32_t y) override {
    onButton_ = x < 100;
    if (onButton_) return {TouchOutcome::Kind::Key, "d", 0, 0, false};
    return {TouchOutcome::Kind::Pen, {}, x / 2, y / 2, true};
  }
  TouchOutcome lift() override {
    if (onButton_) return {};
    return {TouchOutcome::Kind::Pen, {}, 7, 7, false};
  }

 private:
  bool onButton_ = false;
};

TEST(ScriptInput, WithoutABarATouchIsThePenInThePicturesUnits) {
  ScriptInput input = inputFrom("touch 200 150 none lift none");
  EXPECT_EQ(input.pollKey(), "");
  EXPECT_EQ(mouseState(input), "200,150 -1 0");
  EXPECT_EQ(input.pollKey(), "");
  EXPECT_EQ(mouseState(input), "200,150 0 0");  // lifted where it was
}

// A touch on a button is a key: taken by a poll like one, and waited for like one; a touch
// on the pen is a mouse token, applied on the way to the next key.
TEST(ScriptInput, TouchesOnTheBarAreKeysAndElsewhereThePen) {
  HalfBar bar;
  ScriptInput input = inputFrom("touch 10 10 lift touch 300 200 none lift touch 20 20 b");
  input.setTouches(&bar);
  EXPECT_EQ(input.pollKey(), "d");
  EXPECT_EQ(mouseState(input), "0,0 0 0");  // a button leaves the pointer alone
  EXPECT_EQ(input.pollKey(), "");           // the lift, then the pen's touch, then none
  EXPECT_EQ(mouseState(input), "150,100 -1 0");
  EXPECT_EQ(input.waitKey(), "d");  // the lift puts the pen up, then the button is the key
  EXPECT_EQ(mouseState(input), "7,7 0 0");
  EXPECT_EQ(input.waitKey(), "b");
}

}  // namespace
}  // namespace zukei
