#include "window_console.h"

#include <SDL.h>

#include <langinfo.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string_view>

#include "board_saving.h"
#include "fatal_error.h"
#include "program_title.h"
#include "key_bar_table.h"
#include "key_mapping.h"
#include "window_settings_file.h"
#include "printable_text.h"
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
// How long the title bar says where the board was saved.
constexpr double kTitleMessageMs = 4000;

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

WindowConsole::WindowConsole(const WindowSettings& settings)
    : bar_(settings.keyBar ? KeyBarVisibility::Shown : KeyBarVisibility::Absent) {
  bar_.follow(&lessonView());
  openVideo();
  // Where the bar goes: the command line's choice (kept for the next run), the one kept,
  // or along the bottom of a large touch display.
  KeyBarPlace place = settings.keyBarPlace;
  if (place != KeyBarPlace::Auto) {
    keepBarPlace(place);
  } else {
    place = loadKeyBarPlace(settingsFilePath());
  }
  if (place == KeyBarPlace::Auto) {
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(0, &bounds) == 0)
      place = defaultKeyBarPlace(SDL_GetNumTouchDevices() > 0, bounds.w, 1);
  }
  bar_.setPlace(place);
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

double WindowConsole::nowMs() const {
  return double(SDL_GetPerformanceCounter()) * 1000.0 / double(SDL_GetPerformanceFrequency());
}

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
  return input_.takePass(lastCircleRadius());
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
  tickTimers();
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
        case SDL_WINDOWEVENT_FOCUS_LOST:
          bar_.cancel();  // a finger lifted elsewhere must not leave a button repeating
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
      if (isKeyBarToggle(event.key)) {
        bar_.toggle();
        followBarLayout();
        return;
      }
      if (isSaveShortcut(event.key)) {
        saveBoard();
        return;
      }
      [[fallthrough]];
    case SDL_TEXTINPUT:
      for (std::string& key : lessonKeys(event)) {
        if (input_.pushKey(std::move(key)) && observer_) observer_->keyArrived();
      }
      return;
    case SDL_MOUSEMOTION: {
      // The centre of the pixel the pointer is on, in window pixels.
      const double x = (event.motion.x + 0.5) * density_;
      const double y = (event.motion.y + 0.5) * density_;
      if (bar_.move(x, y, nowMs())) return;
      reported_.position = pointerUnits(viewport_, x, y);
      reported_.left = (event.motion.state & SDL_BUTTON_LMASK) != 0;
      reported_.right = (event.motion.state & SDL_BUTTON_RMASK) != 0;
      input_.pushPointer(reported_);
      return;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const bool down = event.type == SDL_MOUSEBUTTONDOWN;
      const double x = (event.button.x + 0.5) * density_;
      const double y = (event.button.y + 0.5) * density_;
      // The left button, a finger or a pen: the bar's when it lands on the bar.
      if (event.button.button == SDL_BUTTON_LEFT &&
          (down ? barPress(event, x, y) : barLift())) {
        return;
      }
      reported_.position = pointerUnits(viewport_, x, y);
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
    int timeoutMs = std::min(kIdleWaitMs, msUntilTimers());
    if (pictureDue()) {
      const uint64_t now = nowTicks();
      const uint64_t due = lastPresent_ + frameTicks_;
      if (!presentation_.shownOnce() || now >= due) {
        present();
        continue;
      }
      const uint64_t frequency = SDL_GetPerformanceFrequency();
      timeoutMs = std::min(timeoutMs, int(std::max<uint64_t>(
                                          1, ((due - now) * 1000 + frequency - 1) / frequency)));
    }
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, timeoutMs)) {
      handle(event);
      handlePendingEvents();
      presentIfDue();
      return;
    }
    if (tickTimers()) return;  // a held button's repeat
  }
}

bool WindowConsole::pictureDue() const {
  return presentation_.due(screen(), viewport_.scale) || bar_.revision() != presentedBar_;
}

bool WindowConsole::presentIfDue() {
  if (!pictureDue()) return true;
  // A bar button lit by the press that sent the waiting key goes out with the lesson's
  // answer to that key, in one frame, not a frame ahead of it.
  if (input_.hasKey() && !presentation_.due(screen(), viewport_.scale)) return true;
  if (presentation_.shownOnce() && nowTicks() - lastPresent_ < frameTicks_) return false;
  present();
  return true;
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

}  // namespace

void WindowConsole::present() {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) return;
  // A new surface (after a resize) holds nothing of the picture.
  const bool wholeWindow = presentation_.wholeOutputDue() || surface != surface_;
  if (wholeWindow) {
    bar_.resize(surface->w, surface->h, density_);
    barLayoutSeen_ = bar_.layoutRevision();
    viewport_ = bar_.layout().picture;
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    surface_ = surface;
  }
  // Only what changed: the part of the picture the lesson drew over, the bar after a press.
  // A message over the picture (or one just gone) has the picture drawn whole under it.
  const std::string message = bar_.look().message;
  const bool pictureDue = presentation_.due(screen(), viewport_.scale);
  const bool barDue = bar_.revision() != presentedBar_;
  const bool underMessage =
      (!message.empty() || message != presentedMessage_) && (pictureDue || barDue);
  SDL_Rect places[3];
  int changed = 0;
  if (wholeWindow || pictureDue || underMessage) {
    const PixelRect picture = drawInto(surface, wholeWindow || underMessage);
    if (!picture.empty()) {
      places[changed++] = {viewport_.x + picture.left, viewport_.y + picture.top,
                           picture.right - picture.left, picture.bottom - picture.top};
    }
  }
  if (wholeWindow || barDue) {
    const SDL_Rect place = blitBar(surface, wholeWindow);
    if (place.w > 0 && place.h > 0) places[changed++] = place;
  }
  if (!message.empty() && (wholeWindow || underMessage)) {
    const FrameLayout& layout = bar_.layout();
    const PixelBox area = FrameComposer::messagePlace(layout, message);
    blitImage(surface, barImages_.message(layout, message), area, area);
  }
  presentedMessage_ = message;
  if (wholeWindow) {
    SDL_UpdateWindowSurface(window_);
  } else if (changed > 0) {
    SDL_UpdateWindowSurfaceRects(window_, places, changed);
  }
  presentation_.shown(screen(), viewport_.scale);
  presentedBar_ = bar_.revision();
  lastPresent_ = nowTicks();
  if (observer_) observer_->framePresented();
}

PixelRect WindowConsole::drawInto(SDL_Surface* surface, bool whole) {
  // The surface itself is the frame: the screen draws what changed straight into it, in its
  // own pixel format, so nothing is converted or copied on the way to the display.
  PixelFormat format;
  const bool fits = viewport_.x + viewport_.width <= surface->w &&
                    viewport_.y + viewport_.height <= surface->h;
  if (fits && frameFormat(*surface->format, format) && SDL_LockSurface(surface) == 0) {
    const PixelBuffer frame{static_cast<uint8_t*>(surface->pixels) +
                                size_t(viewport_.y) * size_t(surface->pitch) +
                                size_t(viewport_.x) * 4,
                            viewport_.width, viewport_.height, size_t(surface->pitch), format};
    const PixelRect changed = screen().update(viewport_.scale, frame, whole);
    SDL_UnlockSurface(surface);
    fallback_ = Image{};
    return changed;
  }
  // Any other surface: an RGBA frame of our own, its changed part converted by SDL.
  const PixelRect changed = screen().update(viewport_.scale, fallback_);
  const PixelRect copied = whole ? PixelRect{0, 0, fallback_.width, fallback_.height} : changed;
  if (copied.empty()) return changed;
  SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormatFrom(
      fallback_.rgba.data(), fallback_.width, fallback_.height, 32, fallback_.width * 4,
      SDL_PIXELFORMAT_RGBA32);
  if (picture == nullptr) return copied;
  SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_NONE);
  SDL_Rect from{copied.left, copied.top, copied.right - copied.left, copied.bottom - copied.top};
  SDL_Rect to{viewport_.x + copied.left, viewport_.y + copied.top, from.w, from.h};
  SDL_BlitSurface(picture, &from, surface, &to);
  SDL_FreeSurface(picture);
  return copied;
}

void WindowConsole::reshow() {
  // The surface still holds the picture and the bar last presented (nothing is drawn into
  // it between presents); the window only needs them again.
  if (presentation_.wholeOutputDue() || SDL_GetWindowSurface(window_) != surface_) return;
  SDL_UpdateWindowSurface(window_);
}

SDL_Rect WindowConsole::blitBar(SDL_Surface* surface, bool whole) {
  const FrameLayout& layout = bar_.layout();
  const Image& panel = barImages_.bar(layout, bar_.look());
  // After a press only the buttons whose look changed go out, not the whole panel.
  const PixelBox area = whole ? layout.bar : barImages_.barChange();
  return blitImage(surface, panel, layout.bar, area);
}

// Copies the part `area` of an image that lies at `at` on the output onto the surface.
SDL_Rect WindowConsole::blitImage(SDL_Surface* surface, const Image& picture, const PixelBox& at,
                                  const PixelBox& area) {
  if (picture.width == 0 || picture.height == 0 || area.empty()) return SDL_Rect{0, 0, 0, 0};
  SDL_Rect place{area.x, area.y, area.width, area.height};
  SDL_Rect source{area.x - at.x, area.y - at.y, area.width, area.height};
  SDL_Surface* image = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<uint8_t*>(picture.rgba.data()), picture.width, picture.height, 32,
      picture.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (image == nullptr) return place;
  SDL_SetSurfaceBlendMode(image, SDL_BLENDMODE_NONE);
  SDL_BlitSurface(image, &source, surface, &place);
  SDL_FreeSurface(image);
  return place;
}

void WindowConsole::relayout() {
  int width = 0;
  int height = 0;
  SDL_GetWindowSizeInPixels(window_, &width, &height);
  int pointsWide = 0;
  int pointsHigh = 0;
  SDL_GetWindowSize(window_, &pointsWide, &pointsHigh);
  density_ = pointsWide > 0 && width > 0 ? double(width) / pointsWide : 1;
  bar_.resize(width, height, density_);
  barLayoutSeen_ = bar_.layoutRevision();
  viewport_ = bar_.layout().picture;
  presentation_.invalidate();
}

void WindowConsole::followBarLayout() {
  if (bar_.layoutRevision() == barLayoutSeen_) return;
  barLayoutSeen_ = bar_.layoutRevision();
  viewport_ = bar_.layout().picture;
  presentation_.invalidate();
}

bool WindowConsole::barPress(const SDL_Event& event, double x, double y) {
  const bool mine = bar_.press(x, y, nowMs(), event.button.which == SDL_TOUCH_MOUSEID);
  followBarLayout();
  runBarCommands();
  return mine;
}

bool WindowConsole::barLift() {
  const bool mine = bar_.lift(nowMs());
  followBarLayout();
  if (bar_.takePlaceChosen()) keepBarPlace(bar_.place());
  return mine;
}

void WindowConsole::keepBarPlace(KeyBarPlace place) {
  std::string error;
  if (!saveKeyBarPlace(settingsFilePath(), place, error))
    std::fprintf(stderr, "zukei: cannot keep where the key bar goes: %s\n",
                 printableText(error).c_str());
}

void WindowConsole::runBarCommands() {
  for (KeyBarCommand& command : bar_.takeCommands()) {
    switch (command.kind) {
      case KeyBarCommand::Kind::Key:
        if (input_.pushKey(std::move(command.key)) && observer_) observer_->keyArrived();
        break;
      case KeyBarCommand::Kind::FullScreen:
        toggleFullscreen();
        break;
      case KeyBarCommand::Kind::Save:
        saveBoard();
        break;
    }
  }
}

bool WindowConsole::tickTimers() {
  const double now = nowMs();
  if (titleUntil_ > 0 && now >= titleUntil_) {
    titleUntil_ = 0;
    SDL_SetWindowTitle(window_, kWindowTitle);
  }
  const bool waiting = input_.hasKey();
  bar_.tick(now, waiting);
  runBarCommands();
  return !waiting && input_.hasKey();
}

int WindowConsole::msUntilTimers() const {
  double due = bar_.nextDue();
  if (titleUntil_ > 0) due = std::min(due, titleUntil_);
  if (!std::isfinite(due)) return kIdleWaitMs;
  const double ms = std::ceil(due - nowMs());
  return int(std::clamp(ms, 1.0, double(kIdleWaitMs)));
}

// The board as it stands, pen marks and all, at the scale it is shown at.
void WindowConsole::saveBoard() {
  Image board;
  screen().compose(viewport_.scale, board);
  std::string path;
  std::string error;
  const bool saved = zukei::saveBoard(board, picturesFolder(), std::time(nullptr), path, error);
  const std::string message = saved ? "保存しました: " + path : "保存できませんでした: " + error;
  SDL_SetWindowTitle(window_, message.c_str());
  titleUntil_ = nowMs() + kTitleMessageMs;
  // The title is out of sight in full screen; the picture says it too, with the file's name.
  const std::string name = std::filesystem::path(path).filename().string();
  bar_.showMessage(std::string(saved ? keyBarSavedMessage() : keyBarNotSavedMessage()) +
                       (saved ? name : error),
                   nowMs(), KeyBar::kSavedMessageMs);
}

void WindowConsole::toggleFullscreen() {
  fullscreen_ = !fullscreen_;
  SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  relayout();
}

}  // namespace zukei
