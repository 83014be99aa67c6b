// The browser console: the runtime on the page's key and pointer handlers and its canvas.
// The lesson's loop keeps its blocking shape; where it waits, the page sleeps (the web build
// turns that sleep into a return to the browser's event loop).
//
// Supports: typed keys and the arrows (full-width characters folded as in the window);
// mouse, touch and pen as the left button; the device's pixel density; the key bar (shown
// from the start where the main pointer is coarse, else on the first touch; F2; its
// full screen and saving are the page's to carry out). The fault report is the page's
// (page.js).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "board_words.h"
#include "platform.h"
#include "runtime_console.h"
#include "screen.h"
#include "script_feed.h"
#include "shape_mirror.h"

namespace zukei {

// One input event as the page queued it.
struct PageEvent {
  enum class Kind {
    Key,
    Pointer,
    ToggleKeyBar,  // F2
    Save,          // Ctrl+S
    Undo,          // Ctrl+Z
    Redo,          // Ctrl+Y, Ctrl+Shift+Z
    ChooseBoard,   // Ctrl+O
    Open,          // a file chosen or dropped, to open as a board (text: its name)
    Play,          // the same, to play step by step from its start
    Next,          // Page Down: the next step of a board played
    Previous,      // Page Up: back one step
  } kind = Kind::Key;
  // Key: the arrow's text or the character typed, unfolded; Open, Play: the name under which
  // the page holds the file.
  std::string text;
  bool repeat = false;  // Key: a held key's repeat
  // Pointer: position as a fraction of the canvas's width and height (0 to 1 inside it),
  // so an event keeps its meaning if the canvas is resized before the lesson reads it.
  double x = 0;
  double y = 0;
  // Pointer: a press or a lift of the left button (a finger, a pen), or a move.
  PlatformEvent::Change change = PlatformEvent::Change::Move;
  bool left = false;  // Pointer: buttons held after the event
  bool right = false;
  bool touch = false;  // Pointer: a finger, not a mouse or a pen
};

// What the console needs of the page it runs in. The web build implements it on the
// browser; tests implement it on a plain queue.
class Page {
 public:
  virtual ~Page() = default;
  // Takes the oldest queued event; false when none is queued.
  virtual bool takeEvent(PageEvent& event) = 0;
  // Sleeps until an event is queued, the page asks for a new picture (a new size), or the
  // timeout passes; a negative timeout never passes, so an idle lesson costs the browser
  // nothing.
  virtual void waitForEvent(int timeoutMs) = 0;
  // Gives the browser a moment to run its own work (paint, handle input) and comes back.
  virtual void yieldBriefly() = 0;
  // Milliseconds on a monotonic clock.
  virtual double now() = 0;
  // Pixels per horizontal world unit that fill the page's canvas area at the device's pixel
  // density; the console keeps it to the scales the screen model composes.
  virtual double displayScale() = 0;
  // The canvas area in device pixels, when the canvas fills it; 0 x 0 when the picture has
  // a fixed size (displayScale's) and the canvas only holds the picture and the bar.
  virtual void outputSize(int& width, int& height) { width = height = 0; }
  // Device pixels per CSS pixel.
  virtual double density() { return 1; }
  // Whether the device's main pointer is coarse (a finger): the bar shows from the start.
  virtual bool coarsePointer() { return false; }
  // Puts an image on the canvas, which takes its size.
  virtual void show(const Image& image) = 0;
  // Puts the area of an image (in its own pixels) on the canvas as it stands, with the
  // image's top-left pixel at (x, y); false when the page can only show whole images.
  virtual bool showPart(const Image&, int, int, const PixelRect&) { return false; }
  // A whole output of width x height: a black canvas of that size with these parts on it,
  // in order (each as showPart puts it), the same pixels as show() of the composed image
  // without composing it; false when the page can only show whole images.
  struct Part {
    const Image& image;
    int x;
    int y;
    PixelRect area;
  };
  virtual bool showParts(int, int, const std::vector<Part>&) { return false; }
  // Full screen on and off.
  virtual void toggleFullScreen() {}
  // Offers the board as a picture to download, the PNG file's bytes (with its record); gives
  // the file's name, empty when the page could not offer it.
  virtual std::string saveImage(const Image&, const std::vector<unsigned char>& /*png*/) {
    return {};
  }
  // Lets the teacher choose a file to open (the page's file picker); it comes back as an
  // Open event. False where the page cannot.
  virtual bool chooseBoard() { return false; }
  // The key bar's edge ("left", "right", "bottom") as the page keeps it between visits
  // (its local storage); "" when it keeps none or cannot.
  virtual std::string storedKeyBarSide() { return {}; }
  virtual void storeKeyBarSide(const std::string&) {}
  // Gives the text of a row of the text plane ("" when empty) to the page's text copy.
  virtual void showTextRow(int row, const std::string& text) = 0;
  // Each input the lesson took, in a key script's words ("" for one that has none), and
  // each command of the record ("undo", "redo", "step", "open" and the opened board's
  // passes), while the console keeps the board's record.
  virtual void tookInput(const std::string&) {}

  // Workers that draw a whole picture's shapes in bands of rows, each from its copy of the
  // display list (shape_mirror.h): how many there are (0: none, or they failed), and
  // whether all of them are ready to draw.
  virtual int shapeWorkers() { return 0; }
  virtual bool shapeWorkersReady() { return false; }
  // Starts them, once (later asks change nothing): when the display list has grown long.
  virtual void startShapeWorkers() {}
  // A message for every copy, after those before it.
  virtual void feedShapeWorkers(const ShapeBytes&) {}
  // The picture's background and shapes at the scale, band k (a rectangle of the whole
  // picture) drawn by worker k with the live part of the list, its pixels put row after row
  // from places[k] on; sleeps until all are in. False when they could not be drawn there
  // (the workers are gone then).
  virtual bool drawInShapeWorkers(const ShapeBytes& /*live*/, double /*scale*/,
                                  const std::vector<PixelRect>& /*bands*/,
                                  const std::vector<uint8_t*>& /*places*/) {
    return false;
  }
};

// The page's events, clock and canvas as the runtime's platform.
class PagePlatform : public Platform {
 public:
  // How long the page may go without control while the lesson runs statements.
  static constexpr double kYieldIntervalMs = 8;
  // The sleep's timeout when nothing but an event is due: there is none.
  static constexpr int kNoTimeout = -1;

  explicit PagePlatform(Page& page) : page_(page) {}

  bool takeEvent(PlatformEvent& event) override;
  void wait(double until) override;
  // While following, every pass comes from the followed board: a pass waits for its key
  // or "none".
  bool midPass() const override { return following_; }
  double now() override { return page_.now(); }
  OutputSize outputSize() override;
  void present(const FrameUpdate& frame) override;
  // A whole picture of a long list at a new scale or size, drawn in the page's workers
  // where it has them.
  void beforeFrame(Screen& screen, double scale) override;
  double checkInterval() const override { return kYieldIntervalMs; }
  bool check() override {
    page_.yieldBriefly();
    return true;
  }
  void toggleFullScreen() override { page_.toggleFullScreen(); }
  void saveImage(const Image& image, const std::string& record) override;
  bool chooseBoard() override { return page_.chooseBoard(); }
  std::string takeMessage() override { return std::exchange(message_, {}); }
  bool touchScreen() override { return page_.coarsePointer(); }
  KeyBarPlace keptKeyBarPlace() override {
    return keyBarPlaceNamed(page_.storedKeyBarSide());
  }
  void keepKeyBarPlace(KeyBarPlace place) override {
    page_.storeKeyBarSide(std::string(keyBarPlaceName(place)));
  }
  void inputTaken(const std::string& key, int32_t x, int32_t y, bool left) override {
    if (keepingRecord_) page_.tookInput(record_.take(key, x, y, left));
  }
  // What a command of the record did (RecordingConsole::setRecordChanged), told to the page
  // in its place among the inputs while the console keeps the board's record.
  void recordChanged(RecordCommand command, const LessonRecord& record) {
    if (!keepingRecord_) return;
    for (const std::string& words : record_.command(command, record)) page_.tookInput(words);
  }

  // Gives the page every input the lesson takes from now on (from its start: the board's
  // whole record), for a page that sends its board to a class.
  void keepRecord() { keepingRecord_ = true; }

  // Following a class board: the teacher's actions, in the record's words, are the
  // lesson's passes, played as a key script plays; the page's own keys and pointer go
  // nowhere meanwhile. The board's tokens are appended as they arrive.
  void startFollowing() { following_ = true; }
  void follow(const ScriptToken& token) { followed_.append(token); }
  // Leaves following for good: the page's own input drives the board as it stands.
  void stopFollowing() { following_ = false; }
  bool following() const { return following_; }
  // Tokens of the board received and not yet taken by the lesson.
  size_t followedPending() const { return followed_.size() - followed_.taken(); }

 private:
  bool takePageEvent(PlatformEvent& event);
  bool showWhole(const FrameUpdate& frame);

  void showTextRows(const Screen& screen);
  // Tells the workers' copies what the display list gained since.
  void feedShapeWorkers(const Screen& screen);

  Page& page_;
  Image picture_;          // the picture alone, kept up to date where it changed
  Image image_;            // the whole output, when it goes out whole
  std::array<std::string, kTextRows> shownRows_;  // as last given to showTextRow
  const Screen* textScreen_ = nullptr;  // whose text they are, at its textRevision_
  uint64_t textRevision_ = 0;
  std::string message_;    // for the picture: the board was offered as this file
  bool following_ = false;
  ScriptFeed followed_;
  bool keepingRecord_ = false;
  BoardWords record_;
  ShapeFeed shapeFeed_;    // what the workers' copies of the display list hold
  ShapeBytes shapeMessage_;
};

// The bar at the start: shown where the main pointer is a finger; else, on a page that the
// canvas fills, its handle alone, so that a teacher with a mouse finds it; absent on a page
// of a fixed scale (index.html?scale=N), which shows the picture alone.
KeyBarVisibility startingBar(Page& page);

// The lesson's console in a page: the runtime over the page.
class BrowserConsole : private PagePlatform, public RuntimeConsole {
 public:
  using PagePlatform::kNoTimeout;
  using PagePlatform::kYieldIntervalMs;

  explicit BrowserConsole(Page& page)
      : PagePlatform(page), RuntimeConsole(static_cast<Platform&>(*this), startingBar(page)) {}

  // Shows what changed since the last frame, and gives the page the text rows that changed.
  void presentChanges() { presentNow(); }
  // Where the picture lies on the canvas and its scale, as last laid out.
  const Viewport& picturePlace() const { return layout().picture; }

  using PagePlatform::follow;
  using PagePlatform::keepRecord;
  using PagePlatform::followedPending;
  using PagePlatform::following;
  using PagePlatform::recordChanged;

  // While the board is followed, its undos and redos come from the board: the bar's 戻す
  // and 進む are dimmed until the pupil explores on their own.
  void startFollowing() {
    PagePlatform::startFollowing();
    showRecordButtons(false);
  }
  void stopFollowing() {
    PagePlatform::stopFollowing();
    showRecordButtons(true);
  }
};

}  // namespace zukei
