// The whole lesson driven from the key bar, headless: touches on its buttons give the same
// call log as the same keys typed, and a touch on the picture is the pen, under the finger.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "call_log.h"
#include "headless_console.h"
#include "image_probe.h"
#include "key_bar_table.h"
#include "key_script.h"
#include "lesson.h"
#include "lesson_keys.h"

namespace zukei {
namespace {

struct Played {
  std::string log;
  Image output;
  int status = -1;
  KeyBarLook look;  // the bar at the end of the run
};

Played play(const std::string& text, const HeadlessOutput& output) {
  KeyScript script;
  std::string error;
  EXPECT_TRUE(parseKeyScript(text, "scenario", script, error)) << error;
  HeadlessConsole headless(std::move(script), output);
  std::ostringstream log;
  Played run;
  {
    LoggingConsole logging(headless, log);
    try {
      run.status = runLesson(logging);
    } catch (const RunEnded& ended) {
      run.status = ended.status;
    }
  }
  run.log = log.str();
  headless.composeOutput(run.output);
  run.look = headless.keyBar().look();
  return run;
}

// The key script word of a key, as typed.
std::string typed(std::string_view key) {
  if (key == kKeyRight) return "right";
  if (key == kKeyLeft) return "left";
  if (key == kKeyUp) return "up";
  if (key == kKeyDown) return "down";
  return std::string(key);
}

// "touch X Y" on the middle of the button that sends key, in the screen units of a headless
// run at scale 1 (its pixels), as the bar is laid out there.
std::string touchOf(std::string_view key, const FrameLayout& layout) {
  const auto buttons = keyBarButtons();
  for (size_t i = 0; i < buttons.size(); ++i) {
    if (buttons[i].key != key) continue;
    const PixelRect& box = layout.buttons[i];
    return "touch " + std::to_string(box.left + box.width() / 2) + " " +
           std::to_string(box.top + box.height() / 2);
  }
  ADD_FAILURE() << "no button for " << key;
  return {};
}

// Every key of the lesson, through both problems and the transition between them, each
// where the lesson reads it.
const std::vector<std::string> kKeys = [] {
  std::vector<std::string> keys = {kKeyRight, kKeyRight, kKeyLeft, "d", "a", "s", kKeyUp,
                                   kKeyUp, kKeyDown, "3", "4", "5", "5", "6", "9", kKeyRight,
                                   "+", "+", "-"};
  keys.insert(keys.end(), 30, "+");  // from step 0 to the second problem
  for (const std::string& key : {kKeyRight, kKeyUp, std::string("4"), std::string("-"),
                                 std::string("-"), std::string("-"), kKeyUp, std::string("+"),
                                 std::string("+"), kKeyLeft, std::string("9"), kKeyLeft,
                                 std::string("1")})
    keys.push_back(key);
  return keys;
}();

TEST(KeyBarScenario, PressesGiveTheCallLogOfTheKeysTyped) {
  HeadlessOutput withBar;
  withBar.keyBar = true;
  const FrameLayout layout = layoutFrameAtScale(1, 1, KeyBarVisibility::Shown);
  std::string keys;
  std::string touches;
  for (const std::string& key : kKeys) {
    if (key == "9" || key == "1") {
      // やり直し and 終了 ask once: the first touch is no key (the lesson goes on to poll
      // again), the second is the key.
      keys += "none " + key + " none\n";
      touches += touchOf(key, layout) + " lift none " + touchOf(key, layout) + " lift none\n";
      continue;
    }
    keys += typed(key) + " none\n";
    touches += touchOf(key, layout) + " lift none\n";
  }

  const Played typedRun = play(keys, {});
  const Played pressed = play(touches, withBar);
  EXPECT_EQ(typedRun.status, 0);
  EXPECT_EQ(pressed.status, 0);
  EXPECT_NE(typedRun.log.find("PsEND 0"), std::string::npos) << "the run did not end at key 1";
  EXPECT_EQ(pressed.log, typedRun.log);
  // The second problem was reached: its text was printed.
  EXPECT_NE(typedRun.log.find("四角形ＡＢＣＤ"), std::string::npos);
}

std::string repeated(const std::string& token, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += token + " ";
  return out;
}

// Each section of the lesson reads its own keys: there the bar's buttons for them are live,
// and the others are dimmed. A touch on a live button is its key (or, for やり直し and 終了,
// their question); a touch on a dimmed one gives no key, so the call log is that of the run
// without the touch, and shows the note over the picture.
TEST(KeyBarScenario, EachSectionHasItsOwnLiveButtons) {
  struct Section {
    const char* name;
    std::string reach;  // keys that lead there from the start
    std::vector<std::string> live;
  };
  const std::vector<Section> sections = {
      {"problem 1", "",
       {kKeyLeft, kKeyRight, kKeyUp, kKeyDown, "d", "a", "s", "3", "4", "5", "6", "+", "9", "1"}},
      {"transition", "+ + ", {kKeyUp, kKeyDown, "+", "-"}},
      {"problem 2", repeated("+", 31), {kKeyLeft, kKeyRight, kKeyUp, kKeyDown, "4", "5", "6", "-", "9", "1"}},
  };
  HeadlessOutput withBar;
  withBar.keyBar = true;
  const FrameLayout layout = layoutFrameAtScale(1, 1, KeyBarVisibility::Shown);
  const auto buttons = keyBarButtons();
  for (const Section& section : sections) {
    const Played without = play(section.reach + "none", {});
    for (size_t i = 0; i < buttons.size(); ++i) {
      const KeyBarButton& button = buttons[i];
      if (button.key.empty()) continue;  // the bar's own: full screen, saving
      SCOPED_TRACE(std::string(section.name) + ": " + std::string(button.label) + " " +
                   std::string(button.keyName));
      const PixelRect& box = layout.buttons[i];
      const std::string touch = "touch " + std::to_string(box.left + box.width() / 2) + " " +
                                std::to_string(box.top + box.height() / 2) + " lift ";
      const Played touched = play(section.reach + touch + "none", withBar);
      const bool live = std::ranges::find(section.live, button.key) != section.live.end();
      if (!live) {
        EXPECT_EQ(touched.log, without.log);
        EXPECT_EQ(touched.look.message, keyBarNotHereMessage());
      } else if (button.action == KeyBarAction::ConfirmedKey) {
        EXPECT_EQ(touched.log, without.log);
        EXPECT_EQ(touched.look.asking, int(i));
      } else {
        EXPECT_EQ(touched.log, play(section.reach + typed(button.key) + " none", {}).log);
        EXPECT_EQ(touched.look.message, "");
      }
    }
  }
}

// What the lesson shows, the bar shows: the toggles lit, the pen's colour and size.
TEST(KeyBarScenario, TheBarFollowsTheLessonsToggleAndPen) {
  HeadlessOutput withBar;
  withBar.keyBar = true;
  struct Case {
    std::string keys;
    LessonSnapshot expected;
  };
  const std::vector<Case> cases = {
      {"none", {InputSection::Problem1, false, false, false, 9, 3}},
      {"d a 4 5 5", {InputSection::Problem1, true, true, false, 11, 5}},
      {"d a s s a 4 4 4 4 6 6 6 6", {InputSection::Problem1, true, false, false, 3, 1}},
      {"d 4 5 + + none", {InputSection::Transition, true, false, false, 11, 4}},
      // The second problem's start sets the pen back; the toggles keep their values.
      {"d 4 5 " + repeated("+", 31) + "4 none", {InputSection::Problem2, true, false, false, 11, 3}},
      {"d 4 9 none 9 none", {InputSection::Problem1, false, false, false, 9, 3}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.keys);
    EXPECT_EQ(play(test.keys, withBar).look.lesson, test.expected);
  }
}

// A touch on a button moves no pointer and draws nothing of the pen; a touch on the
// picture is a press of the pen there, its lift a release.
TEST(KeyBarScenario, ATouchOnThePictureIsThePenUnderTheFinger) {
  HeadlessOutput withBar;
  withBar.keyBar = true;
  for (const double scale : {1.0, 2.0}) {
    SCOPED_TRACE(scale);
    withBar.scale = scale;
    const Played touched = play("d touch 250 300 none lift none", withBar);
    const Played mouse = play("d move 250 300 press none release none", {});
    EXPECT_EQ(touched.log, mouse.log);
    EXPECT_NE(touched.log.find("PsCIRCLE 0 0 250 269.699982"), std::string::npos)
        << "the marker's centre is the world point under the finger";
    // The output's pixel under the finger shows the pen's colour.
    const Rgba under = test::pixel(touched.output, int(std::lround(250.5 * scale)),
                                   int(std::lround(300.5 * scale)));
    EXPECT_EQ(under, test::colour(9));
  }
}

// On a screen of a size of its own, the picture is wherever the layout puts it and the
// finger still lands on the picture's point under it.
TEST(KeyBarScenario, OnAScreenOfItsOwnThePenLandsUnderTheFingerToo) {
  HeadlessOutput screen;
  screen.keyBar = true;
  screen.width = 1024;
  screen.height = 768;
  const FrameLayout layout = layoutFrame(1024, 768, 1, KeyBarVisibility::Shown);
  const Viewport& p = layout.picture;
  const int x = p.area.left + int(std::lround(250 * p.scale));
  const int y = p.area.top + int(std::lround(300 * p.scale));
  const Played touched =
      play("touch " + std::to_string(x) + " " + std::to_string(y) + " none lift", screen);
  EXPECT_EQ(test::pixel(touched.output, x, y), test::colour(9));
  EXPECT_NE(touched.log.find("PfMOUSE1 0 0 = 250"), std::string::npos) << touched.log;
}

// The 合同 buttons carry the colours the lesson gives the overlays they show.
TEST(KeyBarScenario, TheCongruenceMarksAreTheLessonsOverlayColours) {
  const Played run = play("a none s none", {});
  std::vector<int> colours;
  std::istringstream lines(run.log);
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with("PsCONNECT ")) continue;
    std::istringstream words(line.substr(10));
    int word = 0;
    for (int i = 0; i <= 6; ++i) words >> word;  // the colour is the block's 7th word
    colours.push_back(word);
  }
  ASSERT_EQ(colours.size(), 3u);  // a draws CAE; s draws CAE again and BAD
  EXPECT_EQ(colours[0], kCaeOverlayColour);
  EXPECT_EQ(colours[2], kBadOverlayColour);
}

// The PNG of a run with the bar is the whole screen: picture and bar.
TEST(KeyBarScenario, TheOutputShowsTheBarBesideThePicture) {
  HeadlessOutput withBar;
  withBar.keyBar = true;
  const Played run = play("right", withBar);
  const FrameLayout layout = layoutFrameAtScale(1, 1, KeyBarVisibility::Shown);
  EXPECT_EQ(run.output.width, layout.width);
  EXPECT_EQ(run.output.height, layout.height);
  EXPECT_GT(layout.width, 640);
  const Played alone = play("right", {});
  EXPECT_EQ(alone.output.width, 640);
}

}  // namespace
}  // namespace zukei
