// The browser console: the shared drawing console, with its input taken from the page's
// key and pointer handlers. The lesson's loop keeps its blocking shape; where it waits, the
// page sleeps (the web build turns that sleep into a return to the browser's event loop).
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

#include "drawing_console.h"
#include "input_queue.h"
#include "key_bar_frame.h"
#include "key_bar_painter.h"
#include "presentation.h"
#include "screen.h"

namespace zukei {

// One input event as the page queued it.
struct PageEvent {
  enum class Kind {
    Key,
    Pointer,
    ToggleKeyBar,  // F2
    Save,          // Ctrl+S
  } kind = Kind::Key;
  std::string text;  // Key: the arrow's text or the character typed, unfolded
  // Pointer: position as a fraction of the canvas's width and height (0 to 1 inside it),
  // so an event keeps its meaning if the canvas is resized before the lesson reads it.
  double x = 0;
  double y = 0;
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
  virtual bool showPart(const Image&, int, int, const PixelBox&) { return false; }
  // Full screen on and off.
  virtual void toggleFullScreen() {}
  // Offers the board as a picture to download; gives the file's name, empty when the page
  // could not offer it.
  virtual std::string saveImage(const Image&) { return {}; }
  // The key bar's edge ("left", "right", "bottom") as the page keeps it between visits
  // (its local storage); "" when it keeps none or cannot.
  virtual std::string storedKeyBarSide() { return {}; }
  virtual void storeKeyBarSide(const std::string&) {}
  // Gives the text of a row of the text plane ("" when empty) to the page's text copy.
  virtual void showTextRow(int row, const std::string& text) = 0;
};

class BrowserConsole : public DrawingConsole {
 public:
  // How long the page may go without control while the lesson runs statements.
  static constexpr double kYieldIntervalMs = 8;
  // The sleep's timeout when nothing but an event is due: there is none.
  static constexpr int kNoTimeout = -1;

  explicit BrowserConsole(Page& page);

  ZUKEI_INPUT_OPERATIONS(ZUKEI_OVERRIDE_OPERATION)
  void PbCheckTrapMsg() override;

  // Shows the screen on the page if the picture or the page's scale changed since it was
  // last shown, and gives the page the text rows that changed.
  void present();
  // Where the picture lies on the canvas and its scale, as last laid out.
  const Viewport& picturePlace() const { return bar_.layout().picture; }

 private:
  // Moves what the page queued into the input queue.
  void takePageEvents();
  void takePointer(const PageEvent& event);
  PointerState pointerState(double x, double y, const PageEvent& event) const;
  // Lays the output out for the page as it is now.
  void relayout();
  void runBarCommands();
  void saveBoard();
  // How long a sleep may last for the bar's repeats and question; kNoTimeout when none is
  // due.
  int sleepMs() const;
  void sleepUntilInput(int timeoutMs);

  Page& page_;
  InputQueue input_;
  Presentation presentation_;
  KeyBarFrame bar_;
  FrameComposer composer_;
  uint64_t shownBar_ = 0;     // bar_.revision() when last shown
  uint64_t shownLayout_ = 0;  // bar_.layoutRevision() when last shown
  std::string shownMessage_;
  bool placeKept_ = false;  // the bar's edge was chosen by the teacher, now or on a visit before  // the message over the picture when last shown
  Image picture_;             // the picture alone, kept up to date where it changed
  bool pageLeft_ = false;  // the left button as the page's last pointer event had it
  double lastYield_ = 0;
  Image image_;
  std::array<std::string, kTextRows> shownRows_;  // as last given to showTextRow
};

}  // namespace zukei
