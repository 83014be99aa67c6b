// The browser console's input and idle rules, on a page made of a plain queue and a clock
// the test moves by hand.
#include "browser_console.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "board_words.h"
#include "page_query.h"

namespace zukei {
namespace {

PageEvent key(const std::string& text) {
  PageEvent event;
  event.kind = PageEvent::Kind::Key;
  event.text = text;
  return event;
}

using Change = PlatformEvent::Change;

// A pointer event as the page sends it: what changed, and the buttons held after it.
PageEvent pointer(double x, double y, Change change, bool left, bool right = false) {
  PageEvent event;
  event.kind = PageEvent::Kind::Pointer;
  event.x = x;
  event.y = y;
  event.change = change;
  event.left = left;
  event.right = right;
  return event;
}

class FakePage : public Page {
 public:
  std::deque<PageEvent> queue;
  std::function<void()> duringWait;  // what arrives while the console sleeps
  double clock = 0;
  double scale = 2;
  int waits = 0;
  int lastTimeout = 0;
  int yields = 0;
  int shown = 0;
  int shownWidth = 0;
  int shownHeight = 0;

  bool takeEvent(PageEvent& event) override {
    if (queue.empty()) return false;
    event = queue.front();
    queue.pop_front();
    return true;
  }
  void waitForEvent(int timeoutMs) override {
    ++waits;
    lastTimeout = timeoutMs;
    if (duringWait) {
      duringWait();
      duringWait = nullptr;
    }
  }
  void yieldBriefly() override { ++yields; }
  double now() override { return clock; }
  double displayScale() override { return scale; }
  void show(const Image& image) override {
    ++shown;
    shownWidth = image.width;
    shownHeight = image.height;
  }
  // Only when the test lets it: otherwise the page shows whole images.
  bool showPart(const Image& image, int, int, const PixelRect& area) override {
    if (!parts) return false;
    ++shownParts;
    lastPart = area;
    lastPartImage = image;
    return true;
  }
  bool parts = false;
  int shownParts = 0;
  std::vector<std::string> inputs;  // what tookInput was given
  void tookInput(const std::string& words) override { inputs.push_back(words); }
  PixelRect lastPart{};
  Image lastPartImage;
  void showTextRow(int row, const std::string& text) override {
    textRows.push_back({row, text});
  }

  std::vector<std::pair<int, std::string>> textRows;  // each call, in order
};

struct BrowserConsoleTest : ::testing::Test {
  FakePage page;
  BrowserConsole console{page};
};

TEST_F(BrowserConsoleTest, QueuedKeyComesAtOnce) {
  page.queue = {key("d"), key("\x1e")};
  EXPECT_EQ(console.PfINKEY24(0), "d");
  EXPECT_EQ(console.PfINKEY24(0), "\x1e");
  EXPECT_EQ(page.waits, 0);
}

// Typed characters are folded as in the window: full-width forms from an input method
// become ASCII, and a character the lesson cannot receive is no key at all.
TEST_F(BrowserConsoleTest, TypedCharactersAreFoldedToTheLessonsKeys) {
  page.queue = {key("＋"), key("ａ"), key("\x01"), key("３")};
  EXPECT_EQ(console.PfINKEY24(0), "+");
  EXPECT_EQ(console.PfINKEY24(0), "a");
  EXPECT_EQ(console.PfINKEY24(0), "3");  // a control character gives no key, as in the window
  page.queue = {key("\x7f"), key("ー")};
  EXPECT_EQ(console.PfINPUT241(0, 1), "-");  // passes over what gives no key
}

TEST_F(BrowserConsoleTest, EmptyPassSleepsOnceAndTakesWhatArrives) {
  EXPECT_EQ(console.PfINKEY24(0), "");
  EXPECT_EQ(page.waits, 1);
  EXPECT_EQ(page.lastTimeout, BrowserConsole::kNoTimeout);  // only an event wakes it

  page.duringWait = [&] { page.queue.push_back(key("a")); };
  EXPECT_EQ(console.PfINKEY24(0), "a");
  EXPECT_EQ(page.waits, 2);
}

// A drag gives one pass per pointer event, so the lesson draws a circle at each position
// whatever the timing; a key behind them waits its turn.
TEST_F(BrowserConsoleTest, EachPointerEventIsOnePass) {
  page.queue = {pointer(0.25, 0.5, Change::Move, false), pointer(0.25, 0.5, Change::Press, true),
                pointer(0.25 + 1 / 1280.0, 0.5, Change::Move, true), key("4"),
                pointer(0.5, 0.75, Change::Lift, false)};
  struct Pass {
    std::string key;
    int32_t x, y, left;
  };
  // Scale 2: the picture is 1280 x 890 pixels, the pointer's y in display units 0 to 445.
  const Pass expected[] = {
      {"", 160, 222, 0}, {"", 160, 222, -1}, {"", 160, 222, -1}, {"4", 160, 222, -1},
      {"", 320, 333, 0},
  };
  for (const Pass& pass : expected) {
    EXPECT_EQ(console.PfINKEY24(0), pass.key);
    EXPECT_EQ(console.PfMOUSE1(0, 0), pass.x);
    EXPECT_EQ(console.PfMOUSE1(0, 1), pass.y);
    EXPECT_EQ(console.PfMOUSE2(0, 2, 0), pass.left);
  }
  EXPECT_EQ(page.waits, 0);
}

TEST_F(BrowserConsoleTest, PointerOutsideThePictureReportsTheNearestEdge) {
  page.queue = {pointer(1.5, -0.2, Change::Move, false, true),
                pointer(-1, 2, Change::Move, false)};
  console.PfINKEY24(0);
  EXPECT_EQ(console.PfMOUSE1(0, 0), 639);
  EXPECT_EQ(console.PfMOUSE1(0, 1), 0);
  EXPECT_EQ(console.PfMOUSE2(0, 2, 1), -1);
  EXPECT_EQ(console.PfMOUSE2(0, 2, 0), 0);
  console.PfINKEY24(0);
  EXPECT_EQ(console.PfMOUSE1(0, 0), 0);
  EXPECT_EQ(console.PfMOUSE1(0, 1), 443);
}

TEST_F(BrowserConsoleTest, WaitingForAKeyAppliesPointerEventsAndSleepsUntilOne) {
  page.queue = {pointer(0.5, 0.5, Change::Press, true), pointer(0.75, 0.5, Change::Lift, false)};
  page.duringWait = [&] { page.queue.push_back(key("+")); };
  EXPECT_EQ(console.PfINPUT241(0, 1), "+");
  EXPECT_EQ(page.waits, 1);
  EXPECT_EQ(console.PfMOUSE1(0, 0), 480);
  EXPECT_EQ(console.PfMOUSE2(0, 2, 0), 0);
}

// Runs after every statement: it hands the page control only once the page has gone the
// interval without it, and never shows a picture the lesson may be half way through; what
// came meanwhile waits in the console's queue for the next input operation.
TEST_F(BrowserConsoleTest, TrapCheckYieldsOnlyAfterTheIntervalAndNeverShows) {
  page.queue = {key("d")};
  for (int i = 0; i < 100; ++i) console.PbCheckTrapMsg();
  EXPECT_EQ(page.yields, 0);
  page.clock += BrowserConsole::kYieldIntervalMs;
  console.PbCheckTrapMsg();
  console.PbCheckTrapMsg();
  EXPECT_EQ(page.yields, 1);
  EXPECT_EQ(page.shown, 0);
  EXPECT_EQ(console.PfINKEY24(0), "d");
  EXPECT_EQ(page.waits, 0);
}

TEST_F(BrowserConsoleTest, PictureIsShownAgainOnlyWhenItOrTheScaleChanged) {
  console.PfINKEY24(0);
  console.PfINKEY24(0);
  EXPECT_EQ(page.shown, 1);
  EXPECT_EQ(page.shownWidth, 1280);

  console.screen().box(10, 100, 50, 120, 15);
  console.PfINKEY24(0);
  EXPECT_EQ(page.shown, 2);

  page.scale = 1;
  console.PfINKEY24(0);
  EXPECT_EQ(page.shown, 3);
  EXPECT_EQ(page.shownWidth, 640);
}

// Where the page can show parts, a change puts only its rectangle of the picture there.
TEST_F(BrowserConsoleTest, OnlyTheChangedPartOfThePictureIsShown) {
  page.parts = true;
  console.PfINKEY24(0);
  EXPECT_EQ(page.shown, 1);  // the first picture is whole
  console.screen().box(10, 100, 50, 120, 15);  // pixels 20..101 x 222..268 at scale 2
  console.PfINKEY24(0);
  EXPECT_EQ(page.shown, 1);
  EXPECT_EQ(page.shownParts, 1);
  const PixelRect& part = page.lastPart;
  EXPECT_TRUE(part.left <= 20 && part.top <= 222 && part.right >= 102 &&
              part.bottom >= 269);
  EXPECT_TRUE(part.right <= 110 && part.bottom <= 280);
  Image picture;
  console.screen().compose(2, picture);
  EXPECT_EQ(page.lastPartImage.rgba, picture.rgba);

  console.screen().text(1, 1, "A", 7);  // nothing but the text changed: its cell
  console.PfINKEY24(0);
  EXPECT_EQ(page.shownParts, 2);
  EXPECT_LT(page.lastPart.width(), 40);
}

// The page's size may ask for any scale (a huge canvas, a size not known yet): the picture
// is always one the screen model can compose, never an empty one the canvas refuses.
TEST_F(BrowserConsoleTest, AnyScaleThePageAsksForGivesAWholePicture) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    double asked;
    double shown;
  } cases[] = {{16, kMaxComposeScale}, {1e300, kMaxComposeScale}, {0.1, kMinComposeScale},
               {0, kMinComposeScale},  {-3, kMinComposeScale},    {nan, kMinComposeScale},
               {12, 12},               {0.25, 0.25}};
  for (const auto& c : cases) {
    page.scale = c.asked;
    console.screen().box(10, 100, 50, 120, page.shown % 15 + 1);  // a change to show
    console.presentChanges();
    EXPECT_EQ(page.shownWidth, Screen::imageWidth(c.shown)) << c.asked;
    EXPECT_EQ(page.shownHeight, Screen::imageHeight(c.shown)) << c.asked;
  }
}

TEST_F(BrowserConsoleTest, APointerPositionThatIsNoNumberReadsAsTheCorner) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  page.queue = {pointer(nan, nan, Change::Press, true),
                pointer(infinity, -infinity, Change::Lift, false)};
  console.PfINKEY24(0);
  EXPECT_EQ(console.PfMOUSE1(0, 0), 0);
  EXPECT_EQ(console.PfMOUSE1(0, 1), 0);
  console.PfINKEY24(0);
  EXPECT_EQ(console.PfMOUSE1(0, 0), 639);
  EXPECT_EQ(console.PfMOUSE1(0, 1), 0);
}

TEST(PageQuery, FixesOnlyScalesTheScreenModelComposes) {
  const struct {
    const char* query;
    double scale;
  } cases[] = {
      {"?scale=2", 2},
      {"?scale=0.25", 0.25},
      {"?scale=12", 12},
      {"?scale=1.5&x=3", 1.5},
      {"?x=3&scale=1.5", 1.5},
      {"scale=3", 3},                // without the "?"
      {"?scale=%32", 2},             // escaped as a browser may send it
      {"?%73cale=2", 2},
      {"?scale=2&scale=3", 2},       // the first counts
      {"?scale=16&scale=3", 0},      // and a bad first one is no scale at all
      {"?scale=12.01", 0},
      {"?scale=0.2", 0},
      {"?scale=0", 0},
      {"?scale=-2", 0},
      {"?scale=1e1", 0},
      {"?scale=+2", 0},
      {"?scale=2+", 0},              // "+" is a space
      {"?scale=%", 0},
      {"?scale=%3", 0},
      {"?scale=", 0},
      {"?scale", 0},
      {"?scales=2", 0},
      {"?", 0},
      {"", 0},
      {"?scale=nan", 0},
      {"?scale=inf", 0},
      {"?scale=0x2", 0},
      {"?scale=1..2", 0},
      {"?scale=.5", 0.5},
  };
  for (const auto& c : cases) EXPECT_EQ(fixedScaleFromQuery(c.query), c.scale) << c.query;
}

// The page's copy of the texts: with the picture, each row that changed, once, in row order.
TEST_F(BrowserConsoleTest, TextRowsGoToThePageWhenTheyChange) {
  using Rows = std::vector<std::pair<int, std::string>>;
  console.PfINKEY24(0);
  EXPECT_EQ(page.textRows, Rows{});  // nothing written yet: a blank page needs nothing

  console.screen().text(5, 20, "対応する辺", 7);
  console.screen().text(1, 3, "ＢＤ＝ＣＥ", 7);
  console.PfINKEY24(0);
  EXPECT_EQ(page.textRows, (Rows{{3, "ＢＤ＝ＣＥ"}, {20, "対応する辺"}}));

  page.textRows.clear();
  console.screen().box(10, 100, 50, 120, 15);  // the picture changes, no text does
  console.screen().text(1, 3, "ＢＤ＝ＣＥ", 7);
  console.PfINKEY24(0);
  EXPECT_EQ(page.textRows, Rows{});

  console.screen().eraseToEndOfRow(0, 20);
  console.PfINKEY24(0);
  EXPECT_EQ(page.textRows, (Rows{{20, ""}}));

  page.textRows.clear();
  console.screen().clear();
  console.screen().text(5, 20, "対応する辺", 7);
  console.PfINKEY24(0);
  EXPECT_EQ(page.textRows, (Rows{{3, ""}, {20, "対応する辺"}}));
}

ScriptToken boardToken(ScriptToken::Kind kind, char key = 0, int16_t x = 0, int16_t y = 0) {
  ScriptToken token;
  token.kind = kind;
  token.key = key;
  token.x = x;
  token.y = y;
  return token;
}

// A followed board's tokens are the lesson's passes, as a key script's are: the moves and
// the press before a key become current with it, in the lesson's units. The page's own key
// goes nowhere, a pass waits for the board's next one, and once the pupil leaves following
// the page's own keys count again.
TEST_F(BrowserConsoleTest, AFollowedBoardGivesThePassesAndThePagesOwnKeysWait) {
  using Kind = ScriptToken::Kind;
  console.startFollowing();
  page.queue = {key("x")};
  for (const ScriptToken& token :
       {boardToken(Kind::Move, 0, 100, 50), boardToken(Kind::Press), boardToken(Kind::Key, 'd'),
        boardToken(Kind::None)})
    console.follow(token);
  EXPECT_EQ(console.PfINKEY24(0), "d");
  EXPECT_EQ(console.PfMOUSE1(0, 0), 100);
  EXPECT_EQ(console.PfMOUSE1(0, 1), 50);
  EXPECT_EQ(console.PfMOUSE2(0, 0, 0), -1);  // the press came with it
  EXPECT_EQ(console.PfINKEY24(0), "");      // the board's none
  EXPECT_EQ(console.followedPending(), 0u);

  // Nothing left: the pass sleeps until the board's next action comes.
  page.duringWait = [this] { console.follow(boardToken(Kind::Key, 'a')); };
  EXPECT_EQ(console.PfINKEY24(0), "a");

  console.stopFollowing();
  console.follow(boardToken(Kind::Key, 'q'));  // arrives after leaving: not played
  page.queue = {key("z")};
  EXPECT_EQ(console.PfINKEY24(0), "z");
}

// A following page's undo comes from the board (its own Ctrl+Z goes nowhere) and its bar's
// 戻す and 進む are dimmed; once the pupil explores they are the page's own again.
TEST_F(BrowserConsoleTest, AFollowingPageTakesUndoFromTheBoardAndDimsItsOwn) {
  using Kind = ScriptToken::Kind;
  PageEvent ownUndo;
  ownUndo.kind = PageEvent::Kind::Undo;
  const auto undoMet = [this] {
    try {
      console.PfINKEY24(0);
    } catch (const RecordWordMet& met) {
      return met.command == RecordCommand::Undo;
    }
    return false;
  };
  console.takeRecordCommands(true);
  EXPECT_TRUE(console.keyBar().look().recordKept);
  console.startFollowing();
  EXPECT_FALSE(console.keyBar().look().recordKept);
  page.queue = {ownUndo};
  console.follow(boardToken(Kind::Key, 'd'));
  console.follow(boardToken(Kind::Undo));
  EXPECT_EQ(console.PfINKEY24(0), "d");
  EXPECT_TRUE(undoMet());  // the board's
  page.duringWait = [this] { console.follow(boardToken(Kind::Key, 'a')); };
  EXPECT_EQ(console.PfINKEY24(0), "a");  // the page's own undo was dropped

  console.stopFollowing();
  EXPECT_TRUE(console.keyBar().look().recordKept);
  page.queue = {ownUndo};
  EXPECT_TRUE(undoMet());
}

// A teaching page's record: each input the lesson takes, with the pointer's change since
// the last before its key, in a key script's words; a key no script can write gives "".
TEST_F(BrowserConsoleTest, ATeachingPageIsGivenEachInputInAKeyScriptsWords) {
  console.keepRecord();
  // Scale 2: the picture is 1280 x 890 pixels; (0.25, 0.5) is the unit (160, 222).
  page.queue = {key("d"), pointer(0.25, 0.5, Change::Move, false),
                pointer(0.25, 0.5, Change::Press, true), key("\x1c"),
                pointer(0.25, 0.5, Change::Lift, false), key(" "), key("#")};
  for (int pass = 0; pass < 6; ++pass) console.PfINKEY24(0);
  EXPECT_EQ(console.PfINPUT241(0, 0), "#");
  EXPECT_EQ(page.inputs, (std::vector<std::string>{"d", "move 160 222 none", "press none",
                                                   "right", "release none", "space", "hash"}));
}

TEST(BoardWords, KeysHaveTheirScriptWords) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "none"},   {"\x1c", "right"}, {"\x1d", "left"}, {"\x1e", "up"}, {"\x1f", "down"},
      {" ", "space"}, {"#", "hash"},     {"a", "a"},       {"~", "~"},
      {"\x7f", ""},   {"ab", ""},        {"\x01", ""},
  };
  for (const auto& [key, word] : cases) EXPECT_EQ(keyWord(key), word) << int(key[0]);
}

}  // namespace
}  // namespace zukei
