// A key script played as a headless run's platform: the passes of the lesson's loop as the
// script names them, the mouse tokens and touches applied on the way to them.
#include "headless_console.h"

#include <gtest/gtest.h>

#include <string>

#include "console.h"
#include "key_bar_table.h"

namespace zukei {
namespace {

KeyScript scriptOf(const std::string& text) {
  KeyScript script;
  std::string error;
  EXPECT_TRUE(parseKeyScript(text, "t.keys", script, error)) << error;
  return script;
}

std::string mouseState(HeadlessConsole& console) {
  return std::to_string(console.PfMOUSE1(0, 0)) + "," + std::to_string(console.PfMOUSE1(0, 1)) +
         " " + std::to_string(console.PfMOUSE2(0, 2, 0)) + " " +
         std::to_string(console.PfMOUSE2(0, 2, 1));
}

TEST(ScriptPlatform, StartsWithThePointerAtTheOriginAndTheButtonUp) {
  HeadlessConsole console(scriptOf("a"));
  EXPECT_EQ(mouseState(console), "0,0 0 0");
  EXPECT_EQ(console.PfMOUSE1(0, 2), 0);  // no third axis
}

TEST(ScriptPlatform, PollTakesOneKeyOrNoneAfterTheMouseTokensBeforeIt) {
  HeadlessConsole console(scriptOf("move 200 150 press none a release move 5 6 right"));
  EXPECT_EQ(console.PfINKEY24(0), "");  // none
  EXPECT_EQ(mouseState(console), "200,150 -1 0");  // the right button is never down
  EXPECT_EQ(console.PfINKEY24(0), "a");
  EXPECT_EQ(mouseState(console), "200,150 -1 0");  // tokens after the key wait for the next poll
  EXPECT_EQ(console.PfINKEY24(0), "\x1c");
  EXPECT_EQ(mouseState(console), "5,6 0 0");
  EXPECT_THROW(console.PfINKEY24(0), RunEnded);
}

// A script names every position itself: a pen stroke gets none inserted between them, and
// a position beyond the picture is given as it is.
TEST(ScriptPlatform, PositionsAreTheScriptsOwn) {
  HeadlessConsole console(scriptOf("move 10 10 press none move 100 10 none move 900 700 none"));
  EXPECT_EQ(console.PfINKEY24(0), "");
  EXPECT_EQ(mouseState(console), "10,10 -1 0");
  EXPECT_EQ(console.PfINKEY24(0), "");
  EXPECT_EQ(mouseState(console), "100,10 -1 0");
  EXPECT_EQ(console.PfINKEY24(0), "");
  EXPECT_EQ(mouseState(console), "900,700 -1 0");
}

TEST(ScriptPlatform, WaitPassesOverNoneToTheNextKey) {
  HeadlessConsole console(scriptOf("none press none none move 1 2 b none c"));
  EXPECT_EQ(console.PfINPUT241(0, 1), "b");
  EXPECT_EQ(mouseState(console), "1,2 -1 0");
  EXPECT_EQ(console.PfINKEY24(0), "");
  EXPECT_EQ(console.PfINPUT241(0, 1), "c");
}

TEST(ScriptPlatform, TheRunEndsWhenNoTokenIsLeft) {
  // Mouse tokens at the end are applied, then the run ends with status 0.
  HeadlessConsole console(scriptOf("a move 9 9 press"));
  EXPECT_EQ(console.PfINPUT241(0, 1), "a");
  try {
    console.PfINKEY24(0);
    FAIL() << "no RunEnded";
  } catch (const RunEnded& ended) {
    EXPECT_EQ(ended.status, 0);
  }
  EXPECT_EQ(mouseState(console), "9,9 -1 0");
  EXPECT_THROW(console.PfINPUT241(0, 1), RunEnded);
  // A script of "none" alone gives no key to wait for.
  HeadlessConsole idle(scriptOf("none none"));
  EXPECT_THROW(idle.PfINPUT241(0, 1), RunEnded);
  EXPECT_EQ(idle.remaining(), 0u);
}

TEST(ScriptPlatform, WithoutABarATouchIsThePenInThePicturesUnits) {
  HeadlessConsole console(scriptOf("touch 200 150 none lift none"));
  EXPECT_EQ(console.PfINKEY24(0), "");
  EXPECT_EQ(mouseState(console), "200,150 -1 0");
  EXPECT_EQ(console.PfINKEY24(0), "");
  EXPECT_EQ(mouseState(console), "200,150 0 0");  // lifted where it was
}

// "touch X Y" on the middle of the button with this label, in a run at scale 1.
std::string touchOn(std::string_view label, const FrameLayout& layout) {
  const PixelRect& box = layout.buttons[size_t(keyBarButtonIndex(label))];
  return "touch " + std::to_string(box.left + box.width() / 2) + " " +
         std::to_string(box.top + box.height() / 2);
}

// A touch on a button is a key: taken by a poll like one, and waited for like one; a touch
// on the pen is a mouse token, applied on the way to the next key; a touch on the bar's
// panel is nothing, and the poll goes on to the next key.
TEST(ScriptPlatform, TouchesOnTheBarAreKeysAndElsewhereThePen) {
  HeadlessOutput withBar;
  withBar.keyBar = true;
  const FrameLayout layout = layoutFrameAtScale(1, 1, KeyBarVisibility::Shown);
  const std::string hint = touchOn("ヒント", layout);
  const std::string panel = "touch " + std::to_string(layout.bar.left + 1) + " " +
                            std::to_string(layout.bar.bottom - 2);
  HeadlessConsole console(scriptOf(hint + " lift touch 300 200 none lift " + hint + " b " +
                                   panel + " lift c"),
                          withBar);
  EXPECT_EQ(console.PfINKEY24(0), "3");
  EXPECT_EQ(mouseState(console), "0,0 0 0");  // a button leaves the pointer alone
  EXPECT_EQ(console.PfINKEY24(0), "");        // the lift, then the pen's touch, then none
  EXPECT_EQ(mouseState(console), "300,200 -1 0");
  EXPECT_EQ(console.PfINPUT241(0, 1), "3");  // the lift puts the pen up, then the button's key
  EXPECT_EQ(mouseState(console), "300,200 0 0");
  EXPECT_EQ(console.PfINPUT241(0, 1), "b");
  EXPECT_EQ(console.PfINKEY24(0), "c");
}

}  // namespace
}  // namespace zukei
