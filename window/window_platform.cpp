#include "window_platform.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <utility>

#include "board_saving.h"
#include "fatal_error.h"
#include "key_mapping.h"
#include "printable_text.h"
#include "program_title.h"
#include "window_opening.h"
#include "window_settings_file.h"

namespace zukei {
namespace {

// Longest timed sleep (SDL takes whole milliseconds in an int); a wake-up before what is
// due only loops back to waiting.
constexpr double kLongestTimedWaitMs = 60 * 60 * 1000;
// How long the title bar says where the board was saved.
constexpr double kTitleMessageMs = 4000;
// How often an idle window looks at the pictures folder's lookup while it runs.
constexpr double kFolderLookupPollMs = 5;

}  // namespace

WindowPlatform::WindowPlatform(const WindowSettings& settings)
    : window_(openWindow(settings)),
      fullscreen_(settings.fullscreen),
      frameMs_(frameMilliseconds(window_)),
      chosenPlace_(settings.keyBarPlace) {}

WindowPlatform::~WindowPlatform() {
  // A board asked for is still written, within the lookup's bound.
  while (boards_.busy()) finishSaving(int(PicturesFolderLookup::kLimit.count()));
  closeWindow(window_);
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
    // SDL times its wait in whole milliseconds of a clock of its own: one that ends before the
    // time asked for on ours sleeps on, so a deferred frame is not found early and left out.
    const double deadline = now() + std::max(1.0, std::min(ms, kLongestTimedWaitMs));
    do {
      woken = SDL_WaitEventTimeout(&sdl, int(std::max(1.0, std::ceil(deadline - now()))));
    } while (!woken && now() < deadline);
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
    case SDL_DROPFILE:  // a board dropped on the window: opened in place of the one shown
      out.kind = PlatformEvent::Kind::Record;
      out.command = RecordCommand::Open;
      out.text = event.drop.file ? event.drop.file : "";
      SDL_free(event.drop.file);
      break;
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
          presenter_.reshow(window_);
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
      if (isOpenShortcut(event.key)) {
        out.kind = PlatformEvent::Kind::ChooseBoard;
        break;
      }
      if (const std::optional<RecordCommand> command = recordShortcut(event.key)) {
        out.kind = PlatformEvent::Kind::Record;
        out.command = *command;
        break;
      }
      if (const std::optional<PanelKey> panel = panelKey(event.key)) {
        out.kind = PlatformEvent::Kind::Panel;
        out.panel = *panel;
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
      if (down && observer_) observer_->pointerPressed();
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

void WindowPlatform::present(const FrameUpdate& frame) {
  presenter_.present(window_, frame);
  if (observer_) observer_->framePresented();
}

// SDL's event queue takes events from any thread; the event itself brings nothing, and
// only ends the wait.
void WindowPlatform::wake() {
  SDL_Event event{};
  event.type = SDL_USEREVENT;
  SDL_PushEvent(&event);
}

bool WindowPlatform::touchScreen() { return SDL_GetNumTouchDevices() > 0; }

// The command line's edge is kept for later runs; without one, the one kept before.
KeyBarPlace WindowPlatform::keptKeyBarPlace() {
  if (chosenPlace_ == KeyBarPlace::Auto) return loadKeyBarPlace(settingsFilePath());
  keepKeyBarPlace(chosenPlace_);
  return chosenPlace_;
}

void WindowPlatform::keepKeyBarPlace(KeyBarPlace place) {
  std::string error;
  if (!saveKeyBarPlace(settingsFilePath(), place, error))
    std::fprintf(stderr, "zukei: cannot keep where the key bar goes: %s\n",
                 printableText(error).c_str());
}

// The board as the runtime took it at the press, with its record. The pictures folder is
// asked meanwhile, and the window goes on with its events until it is known.
void WindowPlatform::saveImage(const Image& board, const std::string& record) {
  boards_.add(board, record);
  finishSaving(0);
}

void WindowPlatform::finishSaving(int waitMs) {
  const std::optional<std::string> message = boards_.advance(waitMs);
  if (!message) return;
  SDL_SetWindowTitle(window_, message->c_str());
  titleUntil_ = now() + kTitleMessageMs;
  // The title is out of sight in full screen: the picture says it too.
  pictureMessage_ = boards_.pictureMessage();
}

void WindowPlatform::toggleFullScreen() {
  fullscreen_ = !fullscreen_;
  SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

}  // namespace zukei
