// The key bar in the window console, on SDL's off-screen driver: events pushed into SDL's
// queue stand for a mouse, a finger and the keyboard.
#include <gtest/gtest.h>

#include <SDL.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "image_compare.h"
#include "key_bar_table.h"
#include "png_reader.h"
#include "scratch_pictures.h"
#include "screen.h"
#include "window_console.h"
#include "window_test_events.h"

namespace zukei {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

using test::pushButton;
using test::pushKey;
using test::pushMotion;
using test::pushText;
using test::pushWakeUp;

void pushFocusLost() { test::pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST); }

// A button's row, failing the test when there is none.
int buttonOf(std::string_view label, std::string_view key = {}) {
  const int row = keyBarButtonIndex(label, key);
  EXPECT_GE(row, 0) << "no button " << label;
  return row < 0 ? 0 : row;
}

class WindowKeyBarTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "offscreen", 1); }
  void open(bool keyBar) {
    WindowSettings settings;
    settings.scale = 1;
    settings.keyBar = keyBar;
    console_.emplace(settings);
  }
  WindowConsole& console() { return *console_; }
  // A window pixel at the middle of a button.
  SDL_Point centre(std::string_view label) {
    const PixelRect& box = console().frameLayout().buttons.at(size_t(buttonOf(label)));
    return {box.left + box.width() / 2, box.top + box.height() / 2};
  }
  void click(std::string_view label) {
    const SDL_Point at = centre(label);
    pushButton(SDL_MOUSEBUTTONDOWN, at.x, at.y);
    pushButton(SDL_MOUSEBUTTONUP, at.x, at.y);
  }
  // Passes of a polling loop until one gives no key (each wakes on an event pushed first).
  std::string keysUntilIdle() {
    std::string keys;
    for (;;) {
      pushWakeUp();
      const std::string key = console().PfINKEY24(0);
      if (key.empty()) return keys;
      keys += key;
    }
  }
  std::optional<WindowConsole> console_;
};

TEST_F(WindowKeyBarTest, WithKeyBarTheWindowHoldsThePictureAndTheBar) {
  open(true);
  const FrameLayout expected = layoutFrameAtScale(1, 1, KeyBarVisibility::Shown);
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(console().window(), &width, &height);
  EXPECT_EQ(width, expected.width);
  EXPECT_EQ(height, expected.height);
  EXPECT_EQ(console().viewport().scale, 1);
  EXPECT_EQ(console().frameLayout().visibility, KeyBarVisibility::Shown);
}

// A click is the key, and the pen knows nothing of it: the pointer stays, nothing is drawn.
TEST_F(WindowKeyBarTest, AClickOnAButtonIsItsKey) {
  open(true);
  click("▶");
  click("線分");
  click("＋");
  EXPECT_EQ(keysUntilIdle(), "\x1c" "d+");
  EXPECT_EQ(console().PfMOUSE1(0, 0), 0);
  EXPECT_EQ(console().PfMOUSE2(0, 2, 0), 0);
  // The picture is still the pen's.
  pushButton(SDL_MOUSEBUTTONDOWN, 200, 300);
  EXPECT_EQ(console().PfINKEY24(0), "");
  EXPECT_EQ(console().PfMOUSE1(0, 0), 200);
  EXPECT_EQ(console().PfMOUSE1(0, 1), 300);
  EXPECT_EQ(console().PfMOUSE2(0, 2, 0), -1);
}

TEST_F(WindowKeyBarTest, TheFirstTouchBringsUpTheBarAndDoesNothingElse) {
  open(false);
  EXPECT_EQ(console().frameLayout().visibility, KeyBarVisibility::Absent);
  const double alone = console().viewport().scale;
  pushButton(SDL_MOUSEBUTTONDOWN, 200, 300, SDL_TOUCH_MOUSEID);
  pushMotion(210, 310, true);
  pushButton(SDL_MOUSEBUTTONUP, 210, 310, SDL_TOUCH_MOUSEID);
  EXPECT_EQ(keysUntilIdle(), "");
  EXPECT_EQ(console().PfMOUSE2(0, 2, 0), 0) << "the touch that showed the bar drew nothing";
  EXPECT_EQ(console().frameLayout().visibility, KeyBarVisibility::Shown);
  EXPECT_LT(console().viewport().scale, alone) << "the picture made room for the bar";
  // From now on a touch is a touch: on a button its key, on the picture the pen.
  const SDL_Point hint = centre("ヒント");
  pushButton(SDL_MOUSEBUTTONDOWN, hint.x, hint.y, SDL_TOUCH_MOUSEID);
  pushButton(SDL_MOUSEBUTTONUP, hint.x, hint.y, SDL_TOUCH_MOUSEID);
  EXPECT_EQ(keysUntilIdle(), "3");
  pushButton(SDL_MOUSEBUTTONDOWN, 100, 100, SDL_TOUCH_MOUSEID);
  EXPECT_EQ(console().PfINKEY24(0), "");
  EXPECT_EQ(console().PfMOUSE2(0, 2, 0), -1);
}

// A mouse is no touch: its click on the picture marks at once and the bar stays away.
TEST_F(WindowKeyBarTest, AMouseDoesNotBringUpTheBar) {
  open(false);
  pushButton(SDL_MOUSEBUTTONDOWN, 200, 300);
  EXPECT_EQ(console().PfINKEY24(0), "");
  EXPECT_EQ(console().PfMOUSE2(0, 2, 0), -1);
  EXPECT_EQ(console().frameLayout().visibility, KeyBarVisibility::Absent);
}

TEST_F(WindowKeyBarTest, F2AndTheHandleHideAndShowTheBar) {
  open(false);
  pushKey(SDLK_F2);
  EXPECT_EQ(keysUntilIdle(), "") << "F2 is no key of the lesson";
  EXPECT_EQ(console().frameLayout().visibility, KeyBarVisibility::Shown);
  pushKey(SDLK_F2);
  keysUntilIdle();
  EXPECT_EQ(console().frameLayout().visibility, KeyBarVisibility::Hidden);
  const PixelRect handle = console().frameLayout().handle;
  pushButton(SDL_MOUSEBUTTONDOWN, handle.left + 2, handle.top + 2);
  pushButton(SDL_MOUSEBUTTONUP, handle.left + 2, handle.top + 2);
  EXPECT_EQ(keysUntilIdle(), "");
  EXPECT_EQ(console().frameLayout().visibility, KeyBarVisibility::Shown);
  EXPECT_EQ(console().PfMOUSE2(0, 2, 0), 0);
}

TEST_F(WindowKeyBarTest, FullScreenButtonSwitchesLikeF11) {
  open(true);
  click("全画面");
  keysUntilIdle();
  EXPECT_TRUE(console().fullscreen());
  click("全画面");
  keysUntilIdle();
  EXPECT_FALSE(console().fullscreen());
}

// A slow lesson: while it is busy no repeat piles up behind the one it has not taken.
TEST_F(WindowKeyBarTest, RepeatsNeverPileUpBehindABusyLesson) {
  open(true);
  const SDL_Point at = centre("◀");
  pushButton(SDL_MOUSEBUTTONDOWN, at.x, at.y);
  EXPECT_EQ(console().PfINKEY24(0), "\x1d");
  for (int i = 0; i < 50; ++i) {  // a second of statements
    SDL_Delay(20);
    console().PbCheckTrapMsg();
  }
  EXPECT_EQ(console().PfINKEY24(0), "\x1d");  // the one repeat that waited
  pushButton(SDL_MOUSEBUTTONUP, at.x, at.y);
  EXPECT_EQ(keysUntilIdle(), "") << "nothing was left over after the lift";
}

TEST_F(WindowKeyBarTest, LosingTheFocusLetsAHeldButtonGo) {
  open(true);
  const SDL_Point at = centre("▲");
  pushButton(SDL_MOUSEBUTTONDOWN, at.x, at.y);
  EXPECT_EQ(console().PfINKEY24(0), "\x1e");
  pushFocusLost();
  const Clock::time_point start = Clock::now();
  int repeats = 0;
  while (Clock::now() - start < std::chrono::milliseconds(700)) {
    pushWakeUp();
    if (console().PfINKEY24(0) == "\x1e") ++repeats;
  }
  EXPECT_EQ(repeats, 0);
}

TEST_F(WindowKeyBarTest, QuitAsksOnceAndEndsOnTheSecondClick) {
  open(true);
  click("終了");
  EXPECT_EQ(keysUntilIdle(), "") << "one click must not end the lesson";
  click("終了");
  EXPECT_EQ(keysUntilIdle(), "1");
  // The keyboard's 1 is at once.
  pushKey(SDLK_1);
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  text.text.text[0] = '1';
  SDL_PushEvent(&text);
  EXPECT_EQ(keysUntilIdle(), "1");
}

// Saving: a scratch home and pictures folder, a stand-in xdg-user-dir naming the latter.
class WindowSaveTest : public WindowKeyBarTest {
 protected:
  void SetUp() override {
    scratch_.emplace(testing::TempDir());
    root_ = scratch_->root();
  }
  void TearDown() override {
    console_.reset();
    scratch_.reset();
  }
  // Passes of the polling loop until the boards asked for are written.
  void untilSaved() {
    const auto until = Clock::now() + std::chrono::seconds(30);
    while (console().saving() && Clock::now() < until) {
      SDL_Delay(1);
      pushWakeUp();
      console().PfINKEY24(0);
    }
    EXPECT_FALSE(console().saving());
  }
  void helper(const std::string& script) { scratch_->helper(script); }
  std::string title() { return SDL_GetWindowTitle(console().window()); }
  std::vector<fs::path> saved(const char* folder) const {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(root_ / folder)) files.push_back(entry.path());
    return files;
  }
  std::optional<test::ScratchPictures> scratch_;
  fs::path root_;
};

TEST_F(WindowSaveTest, CtrlSAndTheSaveButtonWriteTheBoardIntoThePicturesFolder) {
  open(true);
  console().PsLINE(0, 0, 10, 100, 0, 600, 300, 0, 15, 0, 0, -1, 7);
  console().PsCIRCLE(0, 0, 320, 200, 30, 11, 1.0f, 0, 0, 1, 0, 0, 1);  // a pen mark
  pushKey(SDLK_s, KMOD_LCTRL);
  EXPECT_EQ(keysUntilIdle(), "") << "Ctrl+S is no key of the lesson";
  untilSaved();
  std::vector<fs::path> files = saved("pictures");
  ASSERT_EQ(files.size(), 1u);
  EXPECT_TRUE(files[0].filename().string().starts_with("zukei-"));
  EXPECT_EQ(std::string(SDL_GetWindowTitle(console().window())), "保存しました: " + files[0].string());

  Image written;
  std::string error;
  ASSERT_TRUE(test::readPng(files[0].string(), written, error)) << error;
  Image board;
  console().screen().compose(console().viewport().scale, board);
  const test::ImageDifference difference = test::compareImages(written, board, 0);
  EXPECT_TRUE(difference.sameSize);
  EXPECT_EQ(difference.differingFraction, 0);

  // Within the same second, the button saves beside it, not over it.
  click("保存");
  keysUntilIdle();
  untilSaved();
  files = saved("pictures");
  EXPECT_GE(files.size(), 2u);
}

TEST_F(WindowSaveTest, WithoutAPicturesFolderTheBoardGoesHome) {
  fs::remove_all(root_ / "pictures");
  open(true);
  click("保存");
  keysUntilIdle();
  untilSaved();
  EXPECT_EQ(saved("home").size(), 1u);
}

// The smallest window with the bar leaves the picture less room than the smallest scale the
// screen composes: the board is saved at that smallest scale, and the bar lies on the window.
TEST_F(WindowSaveTest, TheSmallestWindowWithTheBarSavesTheBoardAtTheSmallestScale) {
  open(true);
  SDL_SetWindowSize(console().window(), Screen::imageWidth(kMinComposeScale),
                    Screen::imageHeight(kMinComposeScale));
  test::pushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED);
  keysUntilIdle();
  const FrameLayout& layout = console().frameLayout();
  EXPECT_LT(layout.picture.scale, kMinComposeScale);
  for (const PixelRect& button : layout.buttons) {
    EXPECT_LE(button.right, layout.width);
    EXPECT_LE(button.bottom, layout.height);
  }
  click("保存");
  keysUntilIdle();
  untilSaved();
  const std::vector<fs::path> files = saved("pictures");
  ASSERT_EQ(files.size(), 1u) << title();
  Image written;
  std::string error;
  ASSERT_TRUE(test::readPng(files[0].string(), written, error)) << error;
  EXPECT_EQ(written.width, Screen::imageWidth(kMinComposeScale));
  EXPECT_EQ(written.height, Screen::imageHeight(kMinComposeScale));
}

// A helper that lingers or trickles holds up neither the keys nor the window: the key typed
// after Ctrl+S comes at the next pass while the lookup still runs; at its bound the helper
// is ended, the board goes home and the title says why.
TEST_F(WindowSaveTest, ALingeringOrTricklingHelperNeverHoldsUpTheKeys) {
  const std::string pictures = (root_ / "pictures").string();
  const struct {
    const char* label;
    std::string script;
    std::string trouble;
  } cases[] = {
      {"lingers", "echo '" + pictures + "'\nexec sleep 30", "xdg-user-dir did not end within 2 s"},
      {"trickles", "while :; do printf x; sleep 1; done", "xdg-user-dir gave no answer within 2 s"},
  };
  open(true);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    helper(c.script);
    pushKey(SDLK_s, KMOD_LCTRL);
    pushText("d");
    EXPECT_EQ(console().PfINKEY24(0), "d");
    EXPECT_TRUE(console().saving());
    EXPECT_TRUE(saved("home").empty());
    untilSaved();
    const std::vector<fs::path> files = saved("home");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(title(), "保存しました: " + files[0].string() + " (" + c.trouble + ")");
    EXPECT_TRUE(saved("pictures").empty());
    fs::remove(files[0]);
  }
}

}  // namespace
}  // namespace zukei
