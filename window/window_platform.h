// The platform of a real window (SDL2): turns SDL's events into the runtime's, and puts
// frames into the window surface, drawn straight into it in its own pixel format, at most
// once per display refresh. It waits for events instead of spinning.
//
// Supports: typed keys (main keys, keypad, full-width characters of an input method) and the
// arrows; mouse, touch and pen as the left button; full screen (F11, Alt+Enter); F2 for the
// key bar; the board saved as a picture (Ctrl+S, the bar's 保存) with a message in the title
// bar; a message box for a fault. SDL's types are only named here, so what includes this
// compiles without SDL.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "board_saving.h"
#include "picture_place.h"
#include "platform.h"
#include "surface_presenter.h"

struct SDL_Window;
union SDL_Event;

namespace zukei {

struct WindowSettings {
  double scale = 0;  // pixels per horizontal world unit; 0: the largest that fits the screen
  bool fullscreen = false;
  bool keyBar = false;  // show the key bar from the start
  bool teaching = false;  // a teaching window: the bar holds 配信 and 提出 too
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
  // A button of the mouse, a finger or a pen went down (on the key bar, a press).
  virtual void pointerPressed() {}
  virtual void framePresented() {}
};

class WindowPlatform : public Platform {
 public:
  explicit WindowPlatform(const WindowSettings& settings);  // throws WindowUnavailable
  ~WindowPlatform() override;
  WindowPlatform(const WindowPlatform&) = delete;
  WindowPlatform& operator=(const WindowPlatform&) = delete;

  SDL_Window* window() const { return window_; }
  bool fullscreen() const { return fullscreen_; }
  void setObserver(WindowObserver* observer) { observer_ = observer; }
  // Whether a 保存 waits for the pictures folder's lookup.
  bool saving() const { return boards_.busy(); }
  // Ends the window's wait for an event; any thread may call it (a class link's).
  static void wake();
  // Shows the fatal-error box over the window (standard error when no box can be shown).
  void showFatalError(const std::string& text) const;

  bool takeEvent(PlatformEvent& event) override;
  void wait(double until) override;
  double now() override;
  OutputSize outputSize() override;
  double frameInterval() const override { return frameMs_; }
  void present(const FrameUpdate& frame) override;
  void toggleFullScreen() override;
  void saveImage(const Image& board, const std::string& record) override;
  std::string takeMessage() override { return std::exchange(pictureMessage_, {}); }
  bool touchScreen() override;
  KeyBarPlace keptKeyBarPlace() override;
  void keepKeyBarPlace(KeyBarPlace place) override;

 private:
  void translate(const SDL_Event& event);
  void pointer(PlatformEvent event, double x, double y);
  void restoreTitle();
  // Writes the boards that wait for the pictures folder once it is known (waiting at most
  // waitMs for it), and says in the title how it went.
  void finishSaving(int waitMs);

  SDL_Window* window_ = nullptr;
  std::deque<PlatformEvent> events_;  // translated, not yet taken
  WindowObserver* observer_ = nullptr;
  SurfacePresenter presenter_;
  bool left_ = false;              // the buttons as the last event reported them
  bool right_ = false;
  double density_ = 1;            // window pixels per point
  double titleUntil_ = 0;         // now() when a message in the title bar goes; 0: none
  bool wokenMeanwhile_ = false;   // an event that brought nothing came since the last wait
  BoardSaver boards_;             // 保存's boards, until the pictures folder is known
  std::string pictureMessage_;    // how the last 保存 went, for the picture
  bool fullscreen_ = false;
  double frameMs_ = 0;            // a little under one display refresh
  KeyBarPlace chosenPlace_;       // --key-bar-side, kept for later runs
};

}  // namespace zukei
