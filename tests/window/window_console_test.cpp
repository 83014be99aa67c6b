// The window console on SDL's off-screen driver: events pushed into SDL's queue stand for
// what a desktop would deliver.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "key_mapping.h"
#include "screen.h"
#include "window_console.h"
#include "window_session.h"
#include "window_test_events.h"

namespace zukei {
namespace {

// Counts the console's callbacks, so that a test can compare the counts before and after a step.
class CountingObserver : public WindowObserver {
 public:
  void keyArrived() override { ++keys; }
  void framePresented() override { ++frames; }
  int keys = 0;
  int frames = 0;
};

using test::pushButton;
using test::pushKey;
using test::pushMotion;
using test::pushText;
using test::pushWakeUp;
using test::pushWindowEvent;

class WindowConsoleTest : public testing::Test {
 protected:
  // SDL reads this variable when its video part starts, so it has to be set before a console opens
  // a window.
  static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "offscreen", 1); }
  void SetUp() override {
    WindowSettings settings;
    settings.scale = 1;
    console_.emplace(settings);
    console_->setObserver(&observer_);
  }
  WindowConsole& console() { return *console_; }
  // Optional because the console needs its settings when it is built; SetUp makes a new one for
  // each test.
  std::optional<WindowConsole> console_;
  CountingObserver observer_;
};

TEST_F(WindowConsoleTest, OpensAtTheAskedScaleWithThePictureFillingIt) {
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(console().window(), &width, &height);
  EXPECT_EQ(width, Screen::imageWidth(1));
  EXPECT_EQ(height, Screen::imageHeight(1));
  EXPECT_EQ(console().viewport().scale, 1);
  EXPECT_STREQ(SDL_GetWindowTitle(console().window()), "図形の証明 — zukei");
}

TEST_F(WindowConsoleTest, KeysTypedWhileBusyComeOutInOrder) {
  pushText("a");
  pushKey(SDLK_RIGHT);
  // One text event can carry several keys: these two full-width characters come out as the
  // separate half-width keys + and 3.
  pushText("＋３");
  pushKey(SDLK_LSHIFT);  // gives nothing
  pushKey(SDLK_DOWN);
  console().PbCheckTrapMsg();  // the lesson is busy: events are taken, keys kept
  for (const char* expected : {"a", "\x1c", "+", "3", "\x1f"}) {
    EXPECT_EQ(console().PfINKEY24(0), expected);
  }
  // With no key left PfINKEY24 would go on waiting; the wake-up event makes it return an empty
  // string.
  pushWakeUp();
  EXPECT_EQ(console().PfINKEY24(0), "");
}

TEST_F(WindowConsoleTest, TypeAheadKeepsTheFirstKeysWhenFull) {
  // Ten more keys than the queue holds. Alternating a and b makes a lost or swapped key show up at
  // its index, and the empty answer further down shows that the last ten were dropped.
  for (size_t i = 0; i < InputQueue::kTypeAhead + 10; ++i) pushText(i % 2 ? "b" : "a");
  for (size_t i = 0; i < InputQueue::kTypeAhead; ++i) {
    ASSERT_EQ(console().PfINKEY24(0), i % 2 ? "b" : "a") << i;
  }
  pushWakeUp();
  EXPECT_EQ(console().PfINKEY24(0), "");
  EXPECT_EQ(observer_.keys, int(InputQueue::kTypeAhead) + 10);  // every key arrived
}

TEST_F(WindowConsoleTest, WaitingForAKeyPassesOverOtherEvents) {
  // A wake-up ends PfINKEY24's wait with an empty answer, but PfINPUT241 has to wait on until the
  // 9 arrives.
  pushWakeUp();
  pushMotion(30, 40, false);
  pushText("9");
  EXPECT_EQ(console().PfINPUT241(0, 1), "9");
  EXPECT_EQ(console().PfMOUSE1(0, 0), 30);  // the pointer caught up meanwhile
}

// Longer than one display refresh, so the next picture is due.
void waitPastAFrame() { SDL_Delay(40); }

// Pushes a wake-up event from SDL's timer thread after a while.
void wakeUpLater(Uint32 ms) {
  // The callback runs while the test's own thread is blocked inside the console. Returning 0 makes
  // the timer fire once; any other value would set it again with that interval.
  SDL_AddTimer(
      ms,
      [](Uint32, void*) -> Uint32 {
        pushWakeUp();
        return 0;
      },
      nullptr);
}

// Writes the same character at the same place on each call, so a second call leaves the screen's
// contents as they were.
void printA(Console& console) {
  console.PsLOCATE(0, 2, 2, 0, 3);
  console.PsPRINTs(0);
  console.PbFldConst("Ａ");
  console.PsPRINT5(0);
  console.PsPRINTend();
}

TEST_F(WindowConsoleTest, PresentsOnlyAChangedPicture) {
  pushWakeUp();
  console().PfINKEY24(0);
  EXPECT_EQ(observer_.frames, 1);  // the first frame, even of an empty screen

  printA(console());
  // Without this pause the refresh might not be due yet, and the changed picture would be put off
  // instead of counted.
  waitPastAFrame();
  pushWakeUp();
  console().PfINKEY24(0);
  EXPECT_EQ(observer_.frames, 2);

  // Rewriting the same text is no change.
  for (int pass = 0; pass < 3; ++pass) {
    printA(console());
    // The pause makes a frame due on each pass, so an unchanged count means the picture was found
    // unchanged, not that its frame was put off.
    waitPastAFrame();
    pushWakeUp();
    console().PfINKEY24(0);
  }
  EXPECT_EQ(observer_.frames, 2);
}

TEST_F(WindowConsoleTest, AChangeRightAfterAFrameGoesOutAtTheNextRefreshWhileWaiting) {
  pushWakeUp();
  console().PfINKEY24(0);
  const int frames = observer_.frames;
  // Drawn with no pause after the frame before, so the next refresh is not due yet and the change
  // has to be deferred.
  console().PsLINE(0, 0, 10, 10, 0, 100, 100, 0, 15, 0, 0, -1, 7);
  // 300 ms leaves ample time for the deferred frame, then ends the wait, which no key would end
  // here.
  wakeUpLater(300);
  console().PfINKEY24(0);  // waits: the deferred frame goes out meanwhile
  EXPECT_EQ(observer_.frames, frames + 1);
}

TEST_F(WindowConsoleTest, StatementChecksNeverPresentAHalfDrawnPicture) {
  pushWakeUp();
  console().PfINKEY24(0);
  const int frames = observer_.frames;
  console().PsLINE(0, 0, 0, 70, 0, 639, 399, 0, 0, 2, 0, 0, 7);
  // Neither a long run of checks nor a check made after a refresh has come due may present: the
  // lesson could be between two drawing statements.
  for (int i = 0; i < 1500; ++i) console().PbCheckTrapMsg();
  SDL_Delay(20);
  console().PbCheckTrapMsg();
  EXPECT_EQ(observer_.frames, frames);
}

TEST_F(WindowConsoleTest, TheWindowShowsTheComposedPicture) {
  console().PsLINE(0, 0, 0, 0, 0, 639, 399, 0, 15, 2, 0, 0, 7);  // white everywhere
  pushWakeUp();
  console().PfINKEY24(0);
  SDL_Surface* surface = SDL_GetWindowSurface(console().window());
  ASSERT_NE(surface, nullptr);
  ASSERT_EQ(SDL_LockSurface(surface), 0);
  // Rows are pitch bytes apart, which can be more than the width needs. The offset below takes
  // four bytes a pixel, and SDL_GetRGB then sorts out the channel order.
  const auto* row = static_cast<const uint8_t*>(surface->pixels) + surface->pitch * 200;
  Uint32 pixel = 0;
  std::memcpy(&pixel, row + 4 * 320, 4);
  SDL_UnlockSurface(surface);
  Uint8 r, g, b;
  SDL_GetRGB(pixel, surface->format, &r, &g, &b);
  EXPECT_EQ(r, 0xFF);
  EXPECT_EQ(g, 0xFF);
  EXPECT_EQ(b, 0xFF);
}

TEST_F(WindowConsoleTest, ResizingRecomposesAtTheNewScale) {
  // The height limits the scale in this wide window: the picture takes all 1080 rows and the spare
  // width becomes the bars.
  SDL_SetWindowSize(console().window(), 1920, 1080);
  pushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED);
  pushWakeUp();
  console().PfINKEY24(0);
  const Viewport& v = console().viewport();
  EXPECT_GT(v.scale, 2.4);
  EXPECT_EQ(v.area.height(), 1080);
  EXPECT_GT(v.area.left, 0);  // bars left and right
  // The pointer follows the new place of the picture.
  pushButton(SDL_MOUSEBUTTONDOWN, v.area.left, 0);
  // The press itself ends the wait without a key, so no wake-up is needed. It landed on the
  // picture's left edge, so x must be 0; with the bar not subtracted it would be greater.
  EXPECT_EQ(console().PfINKEY24(0), "");
  EXPECT_EQ(console().PfMOUSE1(0, 0), 0);
  EXPECT_EQ(console().PfMOUSE2(0, 2, 0), -1);
}

TEST_F(WindowConsoleTest, F11AndAltEnterSwitchFullScreenAndGiveNoKey) {
  pushKey(SDLK_F11);
  // The shortcut gives no key that could end the wait, so a wake-up has to follow it.
  pushWakeUp();
  EXPECT_EQ(console().PfINKEY24(0), "");
  EXPECT_TRUE(console().fullscreen());
  pushKey(SDLK_RETURN, KMOD_LALT);
  pushWakeUp();
  EXPECT_EQ(console().PfINKEY24(0), "");
  EXPECT_FALSE(console().fullscreen());
}

TEST_F(WindowConsoleTest, CloseButtonAndQuitEndTheRunWithStatusZero) {
  pushWindowEvent(SDL_WINDOWEVENT_CLOSE);
  try {
    // The close may end the run at either call; reaching FAIL means that neither threw.
    console().PbCheckTrapMsg();
    console().PfINKEY24(0);
    FAIL() << "the run did not end";
  } catch (const RunEnded& ended) {
    EXPECT_EQ(ended.status, 0);
  }
  // SDL_QUIT is the other way to end a run, tried here on the other waiting call.
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  EXPECT_THROW(console().PfINPUT241(0, 1), RunEnded);
}

// runInWindow with stand-in lessons.
class WindowSessionTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "offscreen", 1); }
  WindowSettings settings_{1, false};
};

TEST_F(WindowSessionTest, GivesTheLessonsStatus) {
  EXPECT_EQ(runInWindow(settings_, [](Console&) { return 3; }), 3);
}

TEST_F(WindowSessionTest, ClosingTheWindowEndsWithStatusZero) {
  const int status = runInWindow(settings_, [](Console& console) {
    pushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    // The loop has no exit of its own, so status 0 can only come from the exception that ends the
    // run. The return after it gives the lambda its int result.
    for (;;) console.PfINKEY24(0);
    return 5;
  });
  EXPECT_EQ(status, 0);
}

TEST_F(WindowSessionTest, AFaultReportsModuleAndStatementAndEndsWithStatusOne) {
  testing::internal::CaptureStderr();
  const int status = runInWindow(settings_, [](Console& console) -> int {
    // The module name and statement number set here are the ones the message must show: ZUKEI and
    // 57.
    console.PbSetMcbMain({"ZUKEI", nullptr, {}});
    console.PbSetCurLineDbg(57);
    throw std::runtime_error("broken");
  });
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 1);
  EXPECT_EQ(err, "zukei: 続行不可能なエラーが発生しました ZUKEI [57行]: broken\n");
}

TEST_F(WindowSessionTest, WithoutADisplayItSaysSoInOneLine) {
  // Both display variables go as well as the driver, or SDL could open a window on the desktop
  // running the tests.
  unsetenv("SDL_VIDEODRIVER");
  const char* display = std::getenv("DISPLAY");
  // Copied because changing the environment may invalidate what getenv returned; afterwards the
  // pointer only tells whether the variable was set.
  const std::string savedDisplay = display ? display : "";
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const std::string savedWayland = wayland ? wayland : "";
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  testing::internal::CaptureStderr();
  bool ran = false;
  const int status = runInWindow(settings_, [&](Console&) {
    ran = true;
    return 0;
  });
  const std::string err = testing::internal::GetCapturedStderr();
  // Restored before the checks, and the driver too, since SetUpTestSuite sets it just once for the
  // whole suite.
  if (display) setenv("DISPLAY", savedDisplay.c_str(), 1);
  if (wayland) setenv("WAYLAND_DISPLAY", savedWayland.c_str(), 1);
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  EXPECT_EQ(status, 1);
  EXPECT_FALSE(ran);
  EXPECT_EQ(err,
            "zukei: no display to open a window on (DISPLAY is not set); use --headless to "
            "run without a window\n");
}

}  // namespace
}  // namespace zukei
