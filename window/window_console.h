// The console of a real window (SDL2): draws the shared screen model into the window,
// letterboxed at the largest scale that fits, and takes keys, mouse, touch and pen from it.
// It waits for events instead of spinning and presents only a changed, finished picture, at
// most once per display refresh.
//
// Supports: typed keys (main keys, keypad, full-width characters of an input method) and the
// arrows; mouse, touch and pen as the left button; full screen (F11, Alt+Enter); a message
// box for a fault. SDL's types are only named here, so what includes this compiles
// without SDL.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "drawing_console.h"
#include "presentation.h"
#include "window_geometry.h"
#include "input_queue.h"

struct SDL_Window;
struct SDL_Surface;
struct SDL_Rect;
union SDL_Event;

namespace zukei {

struct WindowSettings {
  double scale = 0;  // pixels per horizontal world unit; 0: the largest that fits the screen
  bool fullscreen = false;
};

// No window could be opened (no display, no video driver): what() is one line to show.
struct WindowUnavailable : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Told of the moments a latency measurement needs; the program itself sets none.
class WindowObserver {
 public:
  virtual ~WindowObserver() = default;
  virtual void keyArrived() {}
  virtual void framePresented() {}
};

class WindowConsole : public DrawingConsole {
 public:
  explicit WindowConsole(const WindowSettings& settings);  // throws WindowUnavailable
  ~WindowConsole() override;
  WindowConsole(const WindowConsole&) = delete;
  WindowConsole& operator=(const WindowConsole&) = delete;

  SDL_Window* window() const { return window_; }
  const Viewport& viewport() const { return viewport_; }
  bool fullscreen() const { return fullscreen_; }
  void setObserver(WindowObserver* observer) { observer_ = observer; }

  // Shows the fatal-error box over the window (standard error when no box can be shown).
  void showFatalError(const std::string& text) const;

  ZUKEI_INPUT_OPERATIONS(ZUKEI_OVERRIDE_OPERATION)
  void PbCheckTrapMsg() override;

 private:
  bool handlePendingEvents();  // true when any event came
  void handle(const SDL_Event& event);
  // Waits until one event has come and been handled, presenting a deferred frame when its
  // time comes.
  void waitForEvent();
  // Presents the picture if it changed and the display is ready for a frame; false when a
  // changed picture had to wait for the next refresh.
  bool presentIfDue();
  void present();
  void reshow();  // the last presented picture again, after the window lost its contents
  SDL_Rect blitFrame(SDL_Surface* surface);  // frame_ into its place; gives the place
  void relayout();
  void toggleFullscreen();
  bool pictureDue() const;
  uint64_t nowTicks() const;

  SDL_Window* window_ = nullptr;
  Viewport viewport_;
  InputQueue input_;
  PointerState reported_;         // the pointer as the last event reported it
  WindowObserver* observer_ = nullptr;
  Image frame_;                   // the last composed picture, at viewport_.scale
  Presentation presentation_;
  bool fullscreen_ = false;
  bool quit_ = false;
  uint64_t lastPresent_ = 0;      // performance-counter ticks
  uint64_t frameTicks_ = 0;       // one display refresh
  uint64_t lastPump_ = 0;
  uint64_t pumpTicks_ = 0;        // PbCheckTrapMsg looks at events at most this often
};

}  // namespace zukei
