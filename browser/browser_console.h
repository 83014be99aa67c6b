// The browser console: the shared drawing console, with its input taken from the page's
// key and pointer handlers. The lesson's loop keeps its blocking shape; where it waits, the
// page sleeps (the web build turns that sleep into a return to the browser's event loop).
//
// Supports: typed keys and the arrows (full-width characters folded as in the window);
// mouse, touch and pen as the left button; the device's pixel density. Full screen and the
// fault report are the page's (page.js).
#pragma once

#include <cstdint>
#include <string>

#include "drawing_console.h"
#include "input_queue.h"
#include "presentation.h"
#include "screen.h"

namespace zukei {

// One input event as the page queued it.
struct PageEvent {
  enum class Kind { Key, Pointer } kind = Kind::Key;
  std::string text;  // Key: the arrow's text or the character typed, unfolded
  // Pointer: position as a fraction of the picture's width and height (0 to 1 inside it),
  // so an event keeps its meaning if the canvas is resized before the lesson reads it.
  double x = 0;
  double y = 0;
  bool left = false;  // Pointer: buttons held after the event
  bool right = false;
};

// What the console needs of the page it runs in. The web build implements it on the
// browser; tests implement it on a plain queue.
class Page {
 public:
  virtual ~Page() = default;
  // Takes the oldest queued event; false when none is queued.
  virtual bool takeEvent(PageEvent& event) = 0;
  // Sleeps until an event is queued, the page asks for a new picture, or the timeout passes.
  virtual void waitForEvent(int timeoutMs) = 0;
  // Gives the browser a moment to run its own work (paint, handle input) and comes back.
  virtual void yieldBriefly() = 0;
  // Milliseconds on a monotonic clock.
  virtual double now() = 0;
  // Pixels per horizontal world unit that fill the page's canvas area at the device's pixel
  // density.
  virtual double displayScale() = 0;
  // Puts an image on the canvas.
  virtual void show(const Image& image) = 0;
};

class BrowserConsole : public DrawingConsole {
 public:
  // How long the page may go without control while the lesson runs statements.
  static constexpr double kYieldIntervalMs = 8;
  // Longest sleep while waiting for input; a safety net, since every event wakes the sleep.
  static constexpr int kIdleWaitMs = 250;

  explicit BrowserConsole(Page& page);

  ZUKEI_INPUT_OPERATIONS(ZUKEI_OVERRIDE_OPERATION)
  void PbCheckTrapMsg() override;

  // Shows the screen on the page if the picture or the page's scale changed since it was
  // last shown.
  void present();

 private:
  // Moves what the page queued into the input queue.
  void takePageEvents();
  PointerState pointerState(const PageEvent& event) const;
  void sleepUntilInput(int timeoutMs);

  Page& page_;
  InputQueue input_;
  Presentation presentation_;
  double lastYield_ = 0;
  Image image_;
};

}  // namespace zukei
