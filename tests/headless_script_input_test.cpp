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

}  // namespace
}  // namespace zukei
