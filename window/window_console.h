// The console of a real window (SDL2): draws the shared screen model into the window,
// letterboxed at the largest scale that fits, and takes keys, mouse, touch and pen from it.
// It waits for events instead of spinning and presents only a changed, finished picture, at
// most once per display refresh.
//
// Supports: typed keys (main keys, keypad, full-width characters of an input method) and the
// arrows; mouse, touch and pen as the left button; full screen (F11, Alt+Enter); the key bar
// (shown by the first touch, --key-bar or F2; its buttons pressed by finger or mouse); the
// board saved as a picture (保存, Ctrl+S); a message box for a fault. SDL's types are only
// named here, so what includes this compiles without SDL.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "drawing_console.h"
#include "key_bar_frame.h"
#include "key_bar_painter.h"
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
  bool keyBar = false;  // show the key bar from the start
  KeyBarPlace keyBarPlace = KeyBarPlace::Auto;  // an edge for the bar, kept for later runs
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
  const FrameLayout& frameLayout() const { return bar_.layout(); }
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
  // Brings the picture in the surface up to date (all of it when whole); gives the part of
  // the picture that changed.
  PixelRect drawInto(SDL_Surface* surface, bool whole);
  void relayout();
  void toggleFullscreen();
  bool pictureDue() const;
  uint64_t nowTicks() const;
  double nowMs() const;

  // The key bar: pointer events in window pixels, true when they were the bar's.
  bool barPress(const SDL_Event& event, double x, double y);
  // Carries out what the bar asked for: keys into the queue, full screen, saving.
  void runBarCommands();
  // Takes a new layout after the bar was shown or put away.
  void followBarLayout();
  // The bar's repeats and question, and the title's message, brought up to now; true when
  // a key came.
  bool tickTimers();
  int msUntilTimers() const;  // how long an idle wait may sleep for them
  // The bar into its place, whole or only what changed since it last went out.
  bool barLift();
  void keepBarPlace(KeyBarPlace place);
  SDL_Rect blitBar(SDL_Surface* surface, bool whole);
  SDL_Rect blitImage(SDL_Surface* surface, const Image& picture, const PixelBox& at,
                    const PixelBox& area);
  void saveBoard();

  SDL_Window* window_ = nullptr;
  Viewport viewport_;
  InputQueue input_;
  PointerState reported_;         // the pointer as the last event reported it
  WindowObserver* observer_ = nullptr;
  SDL_Surface* surface_ = nullptr;  // the window surface the picture was last drawn into
  Image fallback_;                 // the picture, for a surface the screen cannot draw into
  Presentation presentation_;
  KeyBarFrame bar_;
  FrameComposer barImages_;
  uint64_t presentedBar_ = 0;     // bar_.revision() when the bar was last presented
  uint64_t barLayoutSeen_ = 0;
  double density_ = 1;            // window pixels per point
  std::string presentedMessage_;  // the message over the picture when last presented
  double titleUntil_ = 0;         // nowMs() when a message in the title bar goes; 0: none
  bool fullscreen_ = false;
  bool quit_ = false;
  uint64_t lastPresent_ = 0;      // performance-counter ticks
  uint64_t frameTicks_ = 0;       // one display refresh
  uint64_t lastPump_ = 0;
  uint64_t pumpTicks_ = 0;        // PbCheckTrapMsg looks at events at most this often
};

}  // namespace zukei
