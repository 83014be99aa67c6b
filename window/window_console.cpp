#include "window_console.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "fatal_error.h"
#include "program_title.h"
#include "key_mapping.h"
#include "screen.h"

namespace zukei {
namespace {

// Room left for the title bar and frame when the window is sized to fit the screen's
// usable area; the window manager's frame is not known before the window is shown.
constexpr int kFrameAllowanceX = 16;
constexpr int kFrameAllowanceY = 48;
// Longest sleep of an idle wait; a wake-up only loops back to waiting.
constexpr int kIdleWaitMs = 500;
constexpr int kDefaultRefreshHz = 60;

bool envSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

void setHints() {
  // Draw straight to the window surface: SDL's default GL path runs on a software GL driver
  // on most school machines and costs many times the time and memory.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  // A lesson window is an ordinary desktop window: keep the compositor and screen saver.
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  // The click that brings the window to the front already marks.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // Touch and pen act as the left button through SDL's mouse events.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
  SDL_SetHint(SDL_HINT_APP_NAME, "zukei");
}

void openVideo() {
  // Without a driver named, SDL falls back to an off-screen one when there is no display
  // and the run would go on invisibly: refuse instead.
  const bool driverNamed = envSet("SDL_VIDEODRIVER");
  if (!driverNamed && !envSet("DISPLAY") && !envSet("WAYLAND_DISPLAY")) {
    throw WindowUnavailable("no display to open a window on (DISPLAY is not set)");
  }
  setHints();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    throw WindowUnavailable(std::string("no display to open a window on (") + SDL_GetError() +
                            ")");
  }
  const std::string_view driver = SDL_GetCurrentVideoDriver();
  if (!driverNamed && (driver == "offscreen" || driver == "dummy")) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw WindowUnavailable("no display to open a window on (only an off-screen driver)");
  }
}

double fittingScale() {
  SDL_Rect usable{0, 0, 1024, 768};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
  return largestScale(usable.w - kFrameAllowanceX, usable.h - kFrameAllowanceY);
}

}  // namespace

WindowConsole::WindowConsole(const WindowSettings& settings) {
  openVideo();
  const double scale = settings.scale > 0 ? settings.scale : fittingScale();
  fullscreen_ = settings.fullscreen;
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (fullscreen_) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             Screen::imageWidth(scale), Screen::imageHeight(scale), flags);
  if (window_ == nullptr) {
    const std::string reason = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw WindowUnavailable("cannot open a window (" + reason + ")");
  }
  SDL_SetWindowMinimumSize(window_, Screen::imageWidth(kMinComposeScale),
                           Screen::imageHeight(kMinComposeScale));
  SDL_StartTextInput();

  SDL_DisplayMode mode{};
  int refresh = kDefaultRefreshHz;
  if (SDL_GetCurrentDisplayMode(std::max(0, SDL_GetWindowDisplayIndex(window_)), &mode) == 0 &&
      mode.refresh_rate > 0) {
    refresh = mode.refresh_rate;
  }
  const uint64_t frequency = SDL_GetPerformanceFrequency();
  // A little under one refresh, so timer jitter never skips a whole frame.
  frameTicks_ = frequency * 95 / (100 * uint64_t(refresh));
  pumpTicks_ = frequency / 1000;
  relayout();
}

WindowConsole::~WindowConsole() {
  SDL_StopTextInput();
  SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  SDL_Quit();
}

uint64_t WindowConsole::nowTicks() const { return SDL_GetPerformanceCounter(); }

void WindowConsole::showFatalError(const std::string& text) const {
  // The report ends with CR LF; a message box shows lines, not line ends.
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, kWindowTitle, fatalErrorLine(text).c_str(),
                           window_);
}

std::string WindowConsole::PfINKEY24(int32_t) {
  const bool eventsCame = handlePendingEvents();
  presentIfDue();
  // Nothing in the lesson changes without an event: with nothing waiting, sleep until one.
  if (input_.empty() && !eventsCame) waitForEvent();
  return input_.takePass();
}

std::string WindowConsole::PfINPUT241(int32_t, int32_t) {
  for (;;) {
    handlePendingEvents();
    presentIfDue();
    if (auto key = input_.takeKey()) return *key;
    waitForEvent();
  }
}

int32_t WindowConsole::PfMOUSE1(int32_t, int32_t axis) {
  return input_.pointerWord(axis);
}

int32_t WindowConsole::PfMOUSE2(int32_t, int32_t, int32_t button) {
  return input_.buttonWord(button);
}

void WindowConsole::PbCheckTrapMsg() {
  // Called after every statement: look at the event queue about once a millisecond, which
  // keeps the window live at a fraction of the cost of asking every time. Never presents:
  // the picture may be half drawn.
  const uint64_t now = nowTicks();
  if (now - lastPump_ < pumpTicks_) return;
  lastPump_ = now;
  handlePendingEvents();
}

bool WindowConsole::handlePendingEvents() {
  SDL_Event event;
  bool any = false;
  while (SDL_PollEvent(&event)) {
    handle(event);
    any = true;
  }
  if (quit_) throw RunEnded{0};
  return any;
}

void WindowConsole::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:  // the close button, or SIGTERM / SIGINT
      quit_ = true;
      return;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          quit_ = true;
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          relayout();
          break;
        case SDL_WINDOWEVENT_EXPOSED:
          reshow();
          break;
        default:
          break;
      }
      return;
    case SDL_KEYDOWN:
      if (isFullScreenToggle(event.key)) {
        toggleFullscreen();
        return;
      }
      [[fallthrough]];
    case SDL_TEXTINPUT:
      for (std::string& key : lessonKeys(event)) {
        if (input_.pushKey(std::move(key)) && observer_) observer_->keyArrived();
      }
      return;
    case SDL_MOUSEMOTION:
      reported_.position = pointerUnits(viewport_, event.motion.x, event.motion.y);
      reported_.left = (event.motion.state & SDL_BUTTON_LMASK) != 0;
      reported_.right = (event.motion.state & SDL_BUTTON_RMASK) != 0;
      input_.pushPointer(reported_);
      return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const bool down = event.type == SDL_MOUSEBUTTONDOWN;
      reported_.position = pointerUnits(viewport_, event.button.x, event.button.y);
      if (event.button.button == SDL_BUTTON_LEFT) reported_.left = down;
      if (event.button.button == SDL_BUTTON_RIGHT) reported_.right = down;
      input_.pushPointer(reported_);
      return;
    }
    default:
      return;
  }
}

void WindowConsole::waitForEvent() {
  for (;;) {
    int timeoutMs = kIdleWaitMs;
    if (pictureDue()) {
      const uint64_t now = nowTicks();
      const uint64_t due = lastPresent_ + frameTicks_;
      if (!presentation_.shownOnce() || now >= due) {
        present();
        continue;
      }
      const uint64_t frequency = SDL_GetPerformanceFrequency();
      timeoutMs = int(std::max<uint64_t>(1, ((due - now) * 1000 + frequency - 1) / frequency));
    }
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, timeoutMs)) {
      handle(event);
      handlePendingEvents();
      presentIfDue();
      return;
    }
  }
}

bool WindowConsole::pictureDue() const {
  return presentation_.due(screen(), viewport_.scale);
}

bool WindowConsole::presentIfDue() {
  if (!pictureDue()) return true;
  if (presentation_.shownOnce() && nowTicks() - lastPresent_ < frameTicks_) return false;
  present();
  return true;
}

void WindowConsole::present() {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) return;
  const bool wholeWindow = presentation_.wholeOutputDue();
  if (wholeWindow) {
    viewport_ = fitPicture(surface->w, surface->h);
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  }
  screen().compose(viewport_.scale, frame_);
  const SDL_Rect place = blitFrame(surface);
  if (wholeWindow) {
    SDL_UpdateWindowSurface(window_);
  } else {
    SDL_UpdateWindowSurfaceRects(window_, &place, 1);
  }
  presentation_.shown(screen(), viewport_.scale);
  lastPresent_ = nowTicks();
  if (observer_) observer_->framePresented();
}

void WindowConsole::reshow() {
  if (presentation_.wholeOutputDue()) return;  // the next present draws everything
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) return;
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  blitFrame(surface);
  SDL_UpdateWindowSurface(window_);
}

SDL_Rect WindowConsole::blitFrame(SDL_Surface* surface) {
  SDL_Rect place{viewport_.x, viewport_.y, frame_.width, frame_.height};
  SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormatFrom(
      frame_.rgba.data(), frame_.width, frame_.height, 32, frame_.width * 4,
      SDL_PIXELFORMAT_RGBA32);
  if (picture == nullptr) return place;
  SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_NONE);
  SDL_BlitSurface(picture, nullptr, surface, &place);
  SDL_FreeSurface(picture);
  return place;
}

void WindowConsole::relayout() {
  int width = 0;
  int height = 0;
  SDL_GetWindowSizeInPixels(window_, &width, &height);
  viewport_ = fitPicture(width, height);
  presentation_.invalidate();
}

void WindowConsole::toggleFullscreen() {
  fullscreen_ = !fullscreen_;
  SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  relayout();
}

}  // namespace zukei
