#include "window_platform.h"

#include <SDL.h>

#include <langinfo.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "board_saving.h"
#include "fatal_error.h"
#include "program_title.h"
#include "key_mapping.h"
#include "printable_text.h"
#include "screen.h"

namespace zukei {
namespace {

// Room left for the title bar and frame when the window is sized to fit the screen's
// usable area; the window manager's frame is not known before the window is shown.
constexpr int kFrameAllowanceX = 16;
constexpr int kFrameAllowanceY = 48;
// Longest timed sleep (SDL takes whole milliseconds in an int); a wake-up before what is
// due only loops back to waiting.
constexpr double kLongestTimedWaitMs = 60 * 60 * 1000;
constexpr int kDefaultRefreshHz = 60;
// How long the title bar says where the board was saved.
constexpr double kTitleMessageMs = 4000;
// How often an idle window looks at the pictures folder's lookup while it runs.
constexpr double kFolderLookupPollMs = 5;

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
SDL_Point windowSize(double scale, bool keyBar) {
  const FrameLayout frame = layoutFrameAtScale(
      scale, 1, keyBar ? KeyBarVisibility::Shown : KeyBarVisibility::Absent);
  return {frame.width, frame.height};
}

double fittingScale(bool keyBar) {
  SDL_Rect usable{0, 0, 1024, 768};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
  const int width = usable.w - kFrameAllowanceX;
  const int height = usable.h - kFrameAllowanceY;
  double scale = largestScale(width, height);
  // The bar takes some of the width: the largest scale whose picture and bar both fit.
  while (keyBar && scale > kMinComposeScale) {
    const SDL_Point size = windowSize(scale, true);
    if (size.x <= width && size.y <= height) break;
    scale = std::max(kMinComposeScale, scale - 1.0 / 64);
  }
  return scale;
}

}  // namespace

WindowPlatform::WindowPlatform(const WindowSettings& settings) {
  openVideo();
  const double scale = settings.scale > 0 ? settings.scale : fittingScale(settings.keyBar);
  fullscreen_ = settings.fullscreen;
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (fullscreen_) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  const SDL_Point size = windowSize(scale, settings.keyBar);
  window_ = SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             size.x, size.y, flags);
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
  // A little under one refresh, so timer jitter never skips a whole frame.
  frameMs_ = 1000.0 * 0.95 / refresh;
}

WindowPlatform::~WindowPlatform() {
  // A board asked for is still written, within the lookup's bound.
  while (boards_.busy()) finishSaving(int(PicturesFolderLookup::kLimit.count()));
  SDL_StopTextInput();
  SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  SDL_Quit();
}

double WindowPlatform::now() {
  return double(SDL_GetPerformanceCounter()) * 1000.0 / double(SDL_GetPerformanceFrequency());
}

void WindowPlatform::showFatalError(const std::string& text) const {
  // The report ends with CR LF; a message box shows lines, not line ends.
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, kWindowTitle, fatalErrorLine(text).c_str(),
                           window_);
}

OutputSize WindowPlatform::outputSize() {
  OutputSize size;
  SDL_GetWindowSizeInPixels(window_, &size.width, &size.height);
  int pointsWide = 0;
  int pointsHigh = 0;
  SDL_GetWindowSize(window_, &pointsWide, &pointsHigh);
  density_ = pointsWide > 0 && size.width > 0 ? double(size.width) / pointsWide : 1;
  size.density = density_;
  return size;
}

bool WindowPlatform::takeEvent(PlatformEvent& event) {
  if (boards_.busy()) finishSaving(0);
  restoreTitle();
  SDL_Event sdl;
  while (events_.empty() && SDL_PollEvent(&sdl)) {
    translate(sdl);
    // An event that brings the lesson nothing still ends the wait it would have woken.
    if (events_.empty()) wokenMeanwhile_ = true;
  }
  if (events_.empty()) return false;
  event = std::move(events_.front());
  events_.pop_front();
  return true;
}

void WindowPlatform::wait(double until) {
  if (!events_.empty() || std::exchange(wokenMeanwhile_, false)) return;
  double ms = std::ceil(until - now());
  if (titleUntil_ > 0) ms = std::min(ms, std::ceil(titleUntil_ - now()));
  if (boards_.busy()) ms = std::min(ms, kFolderLookupPollMs);
  SDL_Event sdl;
  int woken = 0;
  if (ms == Platform::kNever) {
    // Nothing due: an idle lesson sleeps until an event (a key, the pointer, the window
    // system, SIGTERM's quit), with no timer that wakes it.
    woken = SDL_WaitEvent(&sdl);
  } else {
    woken = SDL_WaitEventTimeout(&sdl, int(ms >= 1 ? std::min(ms, kLongestTimedWaitMs) : 1.0));
  }
  if (woken) translate(sdl);
}

void WindowPlatform::restoreTitle() {
  if (titleUntil_ > 0 && now() >= titleUntil_) {
    titleUntil_ = 0;
    SDL_SetWindowTitle(window_, kWindowTitle);
  }
}

void WindowPlatform::translate(const SDL_Event& event) {
  PlatformEvent out;
  switch (event.type) {
    case SDL_QUIT:  // the close button, or SIGTERM / SIGINT
      out.kind = PlatformEvent::Kind::Quit;
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          out.kind = PlatformEvent::Kind::Quit;
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          out.kind = PlatformEvent::Kind::FocusLost;
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          out.kind = PlatformEvent::Kind::Resized;
          break;
        case SDL_WINDOWEVENT_EXPOSED:
          reshow();
          return;
        default:
          return;
      }
      break;
    case SDL_KEYDOWN:
      if (isFullScreenToggle(event.key)) {
        out.kind = PlatformEvent::Kind::FullScreen;
        break;
      }
      if (isKeyBarToggle(event.key)) {
        out.kind = PlatformEvent::Kind::ToggleKeyBar;
        break;
      }
      if (isSaveShortcut(event.key)) {
        out.kind = PlatformEvent::Kind::Save;
        break;
      }
      [[fallthrough]];
    case SDL_TEXTINPUT:
      for (std::string& key : lessonKeys(event)) {
        PlatformEvent typed;
        typed.text = std::move(key);
        typed.repeat = event.type == SDL_KEYDOWN && event.key.repeat != 0;
        events_.push_back(std::move(typed));
        if (observer_) observer_->keyArrived();
      }
      return;
    case SDL_MOUSEMOTION:
      left_ = (event.motion.state & SDL_BUTTON_LMASK) != 0;
      right_ = (event.motion.state & SDL_BUTTON_RMASK) != 0;
      out.kind = PlatformEvent::Kind::Pointer;
      pointer(out, event.motion.x, event.motion.y);
      return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const bool down = event.type == SDL_MOUSEBUTTONDOWN;
      if (event.button.button == SDL_BUTTON_LEFT) left_ = down;
      else if (event.button.button == SDL_BUTTON_RIGHT) right_ = down;
      else return;
      out.kind = PlatformEvent::Kind::Pointer;
      out.change = down ? PlatformEvent::Change::Press : PlatformEvent::Change::Lift;
      out.button = event.button.button == SDL_BUTTON_LEFT ? PlatformEvent::Button::Left
                                                          : PlatformEvent::Button::Right;
      out.touch = event.button.which == SDL_TOUCH_MOUSEID;
      pointer(out, event.button.x, event.button.y);
      return;
    }
    default:
      return;
  }
  events_.push_back(std::move(out));
}

void WindowPlatform::pointer(PlatformEvent event, double x, double y) {
  // The centre of the pixel the pointer is on, in window pixels.
  event.x = (x + 0.5) * density_;
  event.y = (y + 0.5) * density_;
  event.left = left_;
  event.right = right_;
  events_.push_back(std::move(event));
}

namespace {

// The screen's description of a surface's pixels, when it is one the screen can draw into:
// 32 bits a pixel, each of red, green and blue a whole byte.
bool frameFormat(const SDL_PixelFormat& format, PixelFormat& out) {
  if (format.BytesPerPixel != 4) return false;
  const auto byteAt = [](Uint32 mask, Uint8 shift) { return mask == (Uint32(0xFF) << shift); };
  if (!byteAt(format.Rmask, format.Rshift) || !byteAt(format.Gmask, format.Gshift) ||
      !byteAt(format.Bmask, format.Bshift)) {
    return false;
  }
  out = {format.Rshift, format.Gshift, format.Bshift, format.Amask};
  return true;
}

SDL_Rect sdlRect(const PixelBox& box) { return {box.x, box.y, box.width, box.height}; }

}  // namespace

void WindowPlatform::present(const FrameUpdate& frame) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) return;
  // A new surface (after a resize) holds nothing of the picture.
  const bool whole = frame.whole || surface != surface_;
  if (whole) {
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    surface_ = surface;
  }
  // Only what changed: the part of the picture the lesson drew over, the bar after a press.
  SDL_Rect places[2];
  int changed = 0;
  const Viewport& viewport = frame.layout.picture;
  if (whole || frame.picture) {
    const PixelRect picture = drawInto(surface, frame, whole);
    if (!picture.empty()) {
      places[changed++] = {viewport.x + picture.left, viewport.y + picture.top,
                           picture.right - picture.left, picture.bottom - picture.top};
    }
  }
  const PixelBox bar = blitBar(surface, frame, whole);
  if (!bar.empty()) places[changed++] = sdlRect(bar);
  if (whole) {
    SDL_UpdateWindowSurface(window_);
  } else if (changed > 0) {
    SDL_UpdateWindowSurfaceRects(window_, places, changed);
  }
  if (observer_) observer_->framePresented();
}

PixelRect WindowPlatform::drawInto(SDL_Surface* surface, const FrameUpdate& frame, bool whole) {
  // The surface itself is the frame: the screen draws what changed straight into it, in its
  // own pixel format, so nothing is converted or copied on the way to the display.
  const Viewport& viewport = frame.layout.picture;
  PixelFormat format;
  const bool fits = viewport.x + viewport.width <= surface->w &&
                    viewport.y + viewport.height <= surface->h;
  if (fits && frameFormat(*surface->format, format) && SDL_LockSurface(surface) == 0) {
    const PixelBuffer pixels{static_cast<uint8_t*>(surface->pixels) +
                                 size_t(viewport.y) * size_t(surface->pitch) +
                                 size_t(viewport.x) * 4,
                             viewport.width, viewport.height, size_t(surface->pitch), format};
    const PixelRect changed = frame.screen.update(viewport.scale, pixels, whole);
    SDL_UnlockSurface(surface);
    fallback_ = Image{};
    return changed;
  }
  // Any other surface: an RGBA frame of our own, its changed part converted by SDL.
  const PixelRect changed = frame.screen.update(viewport.scale, fallback_);
  const PixelRect copied = whole ? PixelRect{0, 0, fallback_.width, fallback_.height} : changed;
  if (copied.empty()) return changed;
  SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormatFrom(
      fallback_.rgba.data(), fallback_.width, fallback_.height, 32, fallback_.width * 4,
      SDL_PIXELFORMAT_RGBA32);
  if (picture == nullptr) return copied;
  SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_NONE);
  SDL_Rect from{copied.left, copied.top, copied.right - copied.left, copied.bottom - copied.top};
  SDL_Rect to{viewport.x + copied.left, viewport.y + copied.top, from.w, from.h};
  SDL_BlitSurface(picture, &from, surface, &to);
  SDL_FreeSurface(picture);
  return copied;
}

void WindowPlatform::reshow() {
  // The surface still holds the frame last presented (nothing is drawn into it between
  // presents); the window only needs it again.
  if (surface_ == nullptr || SDL_GetWindowSurface(window_) != surface_) return;
  SDL_UpdateWindowSurface(window_);
}

PixelBox WindowPlatform::blitBar(SDL_Surface* surface, const FrameUpdate& frame, bool whole) {
  const FrameLayout& layout = frame.layout;
  const Image& panel = frame.bar;
  // After a press only the buttons whose look changed go out, not the whole panel.
  const PixelBox area = whole ? layout.bar : frame.barChange;
  if (panel.width == 0 || panel.height == 0 || area.empty()) return PixelBox{};
  SDL_Rect place = sdlRect(area);
  SDL_Rect source{area.x - layout.bar.x, area.y - layout.bar.y, area.width, area.height};
  SDL_Surface* image = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<uint8_t*>(panel.rgba.data()), panel.width, panel.height, 32, panel.width * 4,
      SDL_PIXELFORMAT_RGBA32);
  if (image == nullptr) return area;
  SDL_SetSurfaceBlendMode(image, SDL_BLENDMODE_NONE);
  SDL_BlitSurface(image, &source, surface, &place);
  SDL_FreeSurface(image);
  return area;
}

// The board as the runtime took it at the press. The pictures folder is asked meanwhile,
// and the window goes on with its events until it is known.
void WindowPlatform::saveImage(const Image& board) {
  boards_.add(board);
  finishSaving(0);
}

void WindowPlatform::finishSaving(int waitMs) {
  const std::optional<std::string> message = boards_.advance(waitMs);
  if (!message) return;
  SDL_SetWindowTitle(window_, message->c_str());
  titleUntil_ = now() + kTitleMessageMs;
}

void WindowPlatform::toggleFullScreen() {
  fullscreen_ = !fullscreen_;
  SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

}  // namespace zukei
