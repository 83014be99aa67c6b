// The key bar in the browser console, on a fake page with a clock the test moves: taps are
// keys, the first touch brings up the bar, F2 and Ctrl+S, a held button's repeats while the
// console sleeps, and what the page is given to show.
#include "browser_console.h"
#include "png_text.h"
#include "record_command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "key_bar_table.h"

namespace zukei {
namespace {

class FakePage : public Page {
 public:
  std::deque<PageEvent> queue;
  double clock = 0;
  int width = 1280;
  int height = 720;
  bool parts = true;
  int wholes = 0;
  std::vector<PixelRect> shownParts;
  std::vector<Image> saved;
  std::vector<unsigned char> savedPng;  // the last saved board's PNG file
  int fullScreens = 0;
  int chooses = 0;  // file pickers asked for

  bool takeEvent(PageEvent& event) override {
    if (queue.empty()) return false;
    event = queue.front();
    queue.pop_front();
    return true;
  }
  // Sleeping lets the time pass that it was asked to wait.
  // A negative timeout waits for an event alone: no time passes here.
  void waitForEvent(int timeoutMs) override { clock += std::max(timeoutMs, 0); }
  void yieldBriefly() override {}
  double now() override { return clock; }
  double displayScale() override { return 2; }
  void outputSize(int& w, int& h) override {
    w = width;
    h = height;
  }
  bool coarsePointer() override { return true; }  // a touch screen: the bar is up at once
  void show(const Image& image) override {
    ++wholes;
    EXPECT_EQ(image.width, width);
    EXPECT_EQ(image.height, height);
  }
  bool showPart(const Image&, int x, int y, const PixelRect& area) override {
    if (!parts) return false;
    shownParts.push_back(area.moved(x, y));
    return true;
  }
  void showTextRow(int, const std::string&) override {}
  void toggleFullScreen() override { ++fullScreens; }
  bool chooseBoard() override {
    ++chooses;
    return true;
  }
  std::string saveImage(const Image& image, const std::vector<unsigned char>& png) override {
    saved.push_back(image);
    savedPng = png;
    return "zukei-test.png";
  }
};

// A button's row, failing the test when there is none.
int buttonOf(std::string_view label, std::string_view key = {}) {
  const int row = keyBarButtonIndex(label, key);
  EXPECT_GE(row, 0) << "no button " << label;
  return row < 0 ? 0 : row;
}

using Change = PlatformEvent::Change;

// A press, a move with the finger down, or a lift at (x, y), as the page sends it.
PageEvent pointerAt(const FrameLayout& layout, double x, double y, Change change,
                    bool touch = true) {
  PageEvent event;
  event.kind = PageEvent::Kind::Pointer;
  event.x = x / layout.width;
  event.y = y / layout.height;
  event.change = change;
  event.left = change != Change::Lift;
  event.touch = touch;
  return event;
}

struct BrowserKeyBarTest : ::testing::Test {
  FakePage page;

  // The layout the page shows, once the console has shown it.
  FrameLayout layout(BrowserConsole& console) {
    console.presentChanges();
    return layoutFrame(page.width, page.height, 1, KeyBarVisibility::Shown);
  }
  void tap(const FrameLayout& layout, std::string_view label) {
    const PixelRect& b = layout.buttons[size_t(buttonOf(label))];
    const double x = b.left + b.width() / 2.0, y = b.top + b.height() / 2.0;
    page.queue.push_back(pointerAt(layout, x, y, Change::Press));
    page.queue.push_back(pointerAt(layout, x, y, Change::Lift));
  }
  std::string keys(BrowserConsole& console, int passes) {
    std::string out;
    for (int i = 0; i < passes; ++i) out += console.PfINKEY24(0);
    return out;
  }
};

TEST_F(BrowserKeyBarTest, ATapOnAButtonIsItsKeyAndNotThePen) {
  BrowserConsole console(page);
  const FrameLayout shown = layout(console);
  tap(shown, "▶");
  tap(shown, "合同");
  EXPECT_EQ(keys(console, 2), "\x1c" "a");
  EXPECT_EQ(console.PfMOUSE2(0, 2, 0), 0);
  // The picture is the pen's.
  const Viewport& p = shown.picture;
  page.queue.push_back(pointerAt(shown, p.area.left + 200.5 * p.scale,
                                 p.area.top + 300.5 * p.scale, Change::Press));
  EXPECT_EQ(console.PfINKEY24(0), "");
  EXPECT_EQ(console.PfMOUSE1(0, 0), 200);
  EXPECT_EQ(console.PfMOUSE1(0, 1), 300);
  EXPECT_EQ(console.PfMOUSE2(0, 2, 0), -1);
}

TEST_F(BrowserKeyBarTest, F2AndCtrlSComeAsTheirOwnEvents) {
  BrowserConsole console(page);
  layout(console);
  EXPECT_EQ(page.wholes, 1);
  PageEvent toggle;
  toggle.kind = PageEvent::Kind::ToggleKeyBar;
  page.queue.push_back(toggle);
  PageEvent save;
  save.kind = PageEvent::Kind::Save;
  page.queue.push_back(save);
  EXPECT_EQ(keys(console, 1), "");
  ASSERT_EQ(page.saved.size(), 1u);
  // The board is the picture alone, at the scale it is shown at.
  const FrameLayout hidden = layoutFrame(page.width, page.height, 1, KeyBarVisibility::Hidden);
  EXPECT_EQ(page.saved[0].width, hidden.picture.area.width());
  console.presentChanges();
  // The bar put away is a new layout, shown whole; so is the picture under the message.
  EXPECT_GE(page.wholes, 2);
}

TEST_F(BrowserKeyBarTest, FullScreenAndSaveButtonsAskThePage) {
  BrowserConsole console(page);
  const FrameLayout shown = layout(console);
  tap(shown, "全画面");
  tap(shown, "保存");
  keys(console, 1);
  EXPECT_EQ(page.fullScreens, 1);
  ASSERT_EQ(page.saved.size(), 1u);
  EXPECT_EQ(page.saved[0].width, shown.picture.area.width());
  EXPECT_EQ(page.saved[0].height, shown.picture.area.height());
}

// 保存 gives the page the PNG file every zukei writes, the record in it; 開く and Ctrl+O ask
// the page for a file only where the record is kept, and the file the page gives comes to
// the record as its Open, Page Down and Page Up as Next and Previous.
TEST_F(BrowserKeyBarTest, SaveCarriesTheRecordAndOpenAsksThePageForAFile) {
  BrowserConsole console(page);
  console.setRecordText([] { return std::string("right\nd\n"); });
  const FrameLayout shown = layout(console);
  tap(shown, "保存");
  tap(shown, "開く");  // dimmed: the record is not kept
  PageEvent choose;
  choose.kind = PageEvent::Kind::ChooseBoard;
  page.queue.push_back(choose);
  keys(console, 1);
  EXPECT_EQ(page.chooses, 0);
  std::string text, problem;
  const std::string png(page.savedPng.begin(), page.savedPng.end());
  ASSERT_EQ(readPngText(png, kRecordPngKeyword, 1 << 20, text, problem), PngTextFound::Found)
      << problem;
  EXPECT_EQ(text, "right\nd\n");

  console.takeRecordCommands(true);
  console.presentChanges();
  tap(shown, "開く");
  page.queue.push_back(choose);
  keys(console, 1);
  EXPECT_EQ(page.chooses, 2);
  const std::pair<PageEvent::Kind, RecordCommand> commands[] = {
      {PageEvent::Kind::Open, RecordCommand::Open},
      {PageEvent::Kind::Play, RecordCommand::Play},
      {PageEvent::Kind::Next, RecordCommand::Next},
      {PageEvent::Kind::Previous, RecordCommand::Previous},
  };
  for (const auto& [kind, command] : commands) {
    PageEvent event;
    event.kind = kind;
    event.text = "file-1";
    page.queue.push_back(event);
    try {
      console.PfINKEY24(0);
      ADD_FAILURE() << "no command for the record";
    } catch (const RecordWordMet& met) {
      EXPECT_EQ(met.command, command);
      if (command == RecordCommand::Open || command == RecordCommand::Play) {
        EXPECT_EQ(met.path, "file-1");
      }
    }
  }
}

// A page smaller than the smallest picture the screen composes: its buttons lie on it, and
// 保存 and Ctrl+S each give the board at that smallest scale; the lesson goes on.
TEST_F(BrowserKeyBarTest, OnATinyPageSaveGivesThePictureAndTheLessonGoesOn) {
  for (const auto& [width, height] : {std::pair{150, 100}, {50, 20}}) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    page.width = width;
    page.height = height;
    page.saved.clear();
    BrowserConsole console(page);
    const FrameLayout shown = layout(console);
    for (const PixelRect& button : shown.buttons) {
      EXPECT_GE(button.left, 0);
      EXPECT_GE(button.top, 0);
      EXPECT_LE(button.right, width);
      EXPECT_LE(button.bottom, height);
    }
    tap(shown, "保存");
    PageEvent save;
    save.kind = PageEvent::Kind::Save;
    page.queue.push_back(save);
    EXPECT_EQ(keys(console, 1), "");
    ASSERT_EQ(page.saved.size(), 2u);
    for (const Image& board : page.saved) {
      EXPECT_EQ(board.width, Screen::imageWidth(kMinComposeScale));
      EXPECT_EQ(board.height, Screen::imageHeight(kMinComposeScale));
    }
    tap(shown, "線分");
    EXPECT_EQ(keys(console, 1), "d");
  }
}

// Held: the console's sleeps end when the next repeat is due, so the keys come at the
// bar's pace with nothing else happening; after the lift, none.
TEST_F(BrowserKeyBarTest, AHeldButtonRepeatsWhileTheConsoleSleeps) {
  BrowserConsole console(page);
  const FrameLayout shown = layout(console);
  const PixelRect& b = shown.buttons[size_t(buttonOf("▼"))];
  page.queue.push_back(pointerAt(shown, b.left + 5, b.top + 5, Change::Press));
  int repeats = 0;
  while (page.clock < 1000) {
    if (console.PfINKEY24(0) == "\x1f") ++repeats;
  }
  EXPECT_GE(repeats, 10);  // at 0, 400, then every 67 ms
  EXPECT_LE(repeats, 11);
  page.queue.push_back(pointerAt(shown, b.left + 5, b.top + 5, Change::Lift));
  EXPECT_EQ(keys(console, 20), "");
}

// After a key only the picture is put on the page, after a press only the button, where the
// page can show parts; a page that cannot gets whole images.
TEST_F(BrowserKeyBarTest, OnlyWhatChangedIsShown) {
  BrowserConsole console(page);
  const FrameLayout shown = layout(console);
  EXPECT_EQ(page.wholes, 1);
  console.screen().box(10, 100, 50, 120, 15);
  console.presentChanges();
  ASSERT_EQ(page.shownParts.size(), 1u);
  // The box's part of the picture: inside the picture, holding the box, far from all of it.
  const Viewport& p = shown.picture;
  const PixelRect& part = page.shownParts[0];
  const int left = p.area.left + int(10 * p.scale);
  const int top = p.area.top + int(100 * p.scale / kVerticalFactor);
  EXPECT_TRUE(part.left >= p.area.left && part.top >= p.area.top && part.right <= p.area.right &&
              part.bottom <= p.area.bottom);
  EXPECT_TRUE(part.left <= left && part.top <= top && part.right >= p.area.left + 51 * p.scale);
  EXPECT_LT(part.width() * part.height(), p.area.width() * p.area.height() / 10);
  const int turn = buttonOf("◀");
  const PixelRect& b = shown.buttons[size_t(turn)];
  page.queue.push_back(pointerAt(shown, b.left + 5, b.top + 5, Change::Press));
  console.PfINKEY24(0);
  console.presentChanges();
  ASSERT_EQ(page.shownParts.size(), 2u);
  EXPECT_EQ(page.shownParts[1], b);
  EXPECT_EQ(page.wholes, 1);

  page.parts = false;
  console.screen().box(10, 100, 60, 120, 15);
  console.presentChanges();
  EXPECT_EQ(page.wholes, 2);
}

// A page that keeps its canvas as pixels, as the browser puts them: whole images, parts, and
// (where it takes them) whole outputs given as parts on black. It notes a fingerprint of the
// canvas after each.
class CanvasPage : public FakePage {
 public:
  bool wholesInParts = true;
  Image canvas;
  std::vector<uint64_t> canvases;

  void show(const Image& image) override {
    FakePage::show(image);
    canvas = image;
    note();
  }
  bool showPart(const Image& image, int x, int y, const PixelRect& area) override {
    put(image, x, y, area);
    note();
    return true;
  }
  bool showParts(int w, int h, const std::vector<Part>& parts) override {
    if (!wholesInParts) return false;
    ++wholes;
    canvas.width = w;
    canvas.height = h;
    canvas.rgba.assign(size_t(w) * size_t(h) * 4, 0);
    for (size_t i = 3; i < canvas.rgba.size(); i += 4) canvas.rgba[i] = 0xFF;
    for (const Part& part : parts) put(part.image, part.x, part.y, part.area);
    note();
    return true;
  }

 private:
  void put(const Image& image, int x, int y, const PixelRect& area) {
    ASSERT_TRUE(area.left >= 0 && area.top >= 0 && area.right <= image.width &&
                area.bottom <= image.height);
    ASSERT_TRUE(x + area.left >= 0 && y + area.top >= 0 && x + area.right <= canvas.width &&
                y + area.bottom <= canvas.height);
    for (int row = area.top; row < area.bottom; ++row) {
      std::copy_n(&image.rgba[(size_t(row) * size_t(image.width) + size_t(area.left)) * 4],
                  size_t(area.width()) * 4,
                  &canvas.rgba[(size_t(y + row) * size_t(canvas.width) + size_t(x + area.left)) * 4]);
    }
  }
  // FNV-1a over the size and the pixels.
  void note() {
    uint64_t hash = 14695981039346656037u ^ uint64_t(canvas.width) ^ (uint64_t(canvas.height) << 32);
    for (uint8_t byte : canvas.rgba) hash = (hash ^ byte) * 1099511628211u;
    canvases.push_back(hash);
  }
};

// A whole output given as its parts (the picture, the bar, the message over the picture)
// leaves the canvas exactly as the composed image does, frame after frame: the first
// picture, the message of 保存 and a turn under it, the bar put away and back, the message
// gone.
TEST(BrowserWholeInParts, GivesTheComposedPixels) {
  CanvasPage parted;
  CanvasPage composed;
  composed.wholesInParts = false;
  BrowserConsole partedConsole(parted);
  BrowserConsole composedConsole(composed);
  const FrameLayout shown = layoutFrame(parted.width, parted.height, 1, KeyBarVisibility::Shown);
  const auto tapped = [&](std::string_view label) {
    const PixelRect& b = shown.buttons[size_t(buttonOf(label))];
    const double x = b.left + b.width() / 2.0, y = b.top + b.height() / 2.0;
    return std::vector<PageEvent>{pointerAt(shown, x, y, Change::Press),
                                  pointerAt(shown, x, y, Change::Lift)};
  };
  PageEvent toggle;
  toggle.kind = PageEvent::Kind::ToggleKeyBar;
  std::vector<PageEvent> events = tapped("保存");
  for (const std::vector<PageEvent>& more : {tapped("▶"), {toggle}, {toggle}, tapped("合同")})
    events.insert(events.end(), more.begin(), more.end());
  parted.queue.assign(events.begin(), events.end());
  composed.queue.assign(events.begin(), events.end());
  for (BrowserConsole* console : {&partedConsole, &composedConsole}) {
    console->presentChanges();
    for (int pass = 0; pass < 12; ++pass) console->PfINKEY24(0);
    console->presentChanges();
  }
  EXPECT_EQ(parted.saved.size(), 1u);
  EXPECT_GE(parted.wholes, 3);
  EXPECT_EQ(parted.wholes, composed.wholes);
  EXPECT_EQ(parted.canvases, composed.canvases);
}

}  // namespace
}  // namespace zukei
