#include "window_opening.h"

#include <langinfo.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <string>
#include <string_view>

#include "key_bar_layout.h"
#include "picture_place.h"
#include "printable_text.h"
#include "program_title.h"
#include "screen.h"

namespace zukei {
namespace {

// Room left for the title bar and frame when the window is sized to fit the screen's
// usable area; the window manager's frame is not known before the window is shown.
constexpr int kFrameAllowanceX = 16;
constexpr int kFrameAllowanceY = 48;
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

// SDL's X11 backend converts the window's title through the C library's character set, and
// in the "C" locale a program starts in it drops a title with a character outside ASCII
// (the em dash of the title, the Japanese of a message) from the UTF-8 name a window
// manager shows, or keeps an old one. Only the character type category changes: numbers
// are still written the C way.
void useUtf8Characters() {
  if (std::setlocale(LC_CTYPE, "") != nullptr && std::string_view(nl_langinfo(CODESET)) == "UTF-8")
    return;
  std::setlocale(LC_CTYPE, "C.UTF-8");
}

void openVideo() {
  // Without a driver named, SDL falls back to an off-screen one when there is no display
  // and the run would go on invisibly: refuse instead.
  const bool driverNamed = envSet("SDL_VIDEODRIVER");
  if (!driverNamed && !envSet("DISPLAY") && !envSet("WAYLAND_DISPLAY")) {
    throw WindowUnavailable("no display to open a window on (DISPLAY is not set)");
  }
  setHints();
  useUtf8Characters();
  // With only DISPLAY set, only X11 is tried: the Wayland library would add a complaint of
  // its own on standard error, and a failed X11 would read as "only an off-screen driver".
  const bool x11Only = !driverNamed && !envSet("WAYLAND_DISPLAY");
  if (x11Only) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    const std::string reason = x11Only ? "cannot connect to DISPLAY=" +
                                             printableText(std::getenv("DISPLAY"))
                                       : std::string(SDL_GetError());
    throw WindowUnavailable("no display to open a window on (" + reason + ")");
  }
  const std::string_view driver = SDL_GetCurrentVideoDriver();
  if (!driverNamed && (driver == "offscreen" || driver == "dummy")) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw WindowUnavailable("no display to open a window on (only an off-screen driver)");
  }
}

// The window's size for a picture at scale, with the key bar beside it when it is shown.
SDL_Point windowSize(double scale, bool keyBar, bool teaching) {
  const FrameLayout frame = layoutFrameAtScale(
      scale, 1, keyBar ? KeyBarVisibility::Shown : KeyBarVisibility::Absent, teaching);
  return {frame.width, frame.height};
}

double fittingScale(bool keyBar, bool teaching) {
  SDL_Rect usable{0, 0, 1024, 768};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
  const int width = usable.w - kFrameAllowanceX;
  const int height = usable.h - kFrameAllowanceY;
  double scale = largestScale(width, height);
  // The bar takes some of the width: the largest scale whose picture and bar both fit.
  while (keyBar && scale > kMinComposeScale) {
    const SDL_Point size = windowSize(scale, true, teaching);
    if (size.x <= width && size.y <= height) break;
    scale = std::max(kMinComposeScale, scale - 1.0 / 64);
  }
  return scale;
}

}  // namespace

SDL_Window* openWindow(const WindowSettings& settings) {
  openVideo();
  const double scale = settings.scale > 0 ? settings.scale : fittingScale(settings.keyBar, settings.teaching);
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  const SDL_Point size = windowSize(scale, settings.keyBar, settings.teaching);
  SDL_Window* window = SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, size.x, size.y, flags);
  if (window == nullptr) {
    const std::string reason = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw WindowUnavailable("cannot open a window (" + reason + ")");
  }
  SDL_SetWindowMinimumSize(window, Screen::imageWidth(kMinComposeScale),
                           Screen::imageHeight(kMinComposeScale));
  SDL_StartTextInput();
  return window;
}

void closeWindow(SDL_Window* window) {
  SDL_StopTextInput();
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  SDL_Quit();
}

double frameMilliseconds(SDL_Window* window) {
  SDL_DisplayMode mode{};
  int refresh = kDefaultRefreshHz;
  if (SDL_GetCurrentDisplayMode(std::max(0, SDL_GetWindowDisplayIndex(window)), &mode) == 0 &&
      mode.refresh_rate > 0) {
    refresh = mode.refresh_rate;
  }
  return 1000.0 * 0.95 / refresh;
}

}  // namespace zukei
