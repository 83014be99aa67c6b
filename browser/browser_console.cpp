#include "browser_console.h"

#include <utility>
#include <vector>

#include "lesson_keys.h"
#include "typed_keys.h"
#include "window_geometry.h"

namespace zukei {

namespace {

// The lesson key of a page key event: an arrow as it comes, a typed character folded as
// every console folds it (full-width forms to ASCII); "" for one the lesson cannot receive.
std::string lessonKey(const std::string& text) {
  if (isArrowKey(text)) return text;
  const std::vector<std::string> keys = keysFromText(text.c_str());
  return keys.empty() ? std::string() : keys.front();
}

}  // namespace

BrowserConsole::BrowserConsole(Page& page) : page_(page) { lastYield_ = page_.now(); }

// One pointer event per pass: a drag leaves a marker circle at every position the page
// reported, however quickly the events arrived, and the picture does not depend on timing.
std::string BrowserConsole::PfINKEY24(int32_t) {
  takePageEvents();
  if (input_.empty()) {
    // Nothing in the lesson changes without an event, so an empty pass may sleep until one.
    sleepUntilInput(kIdleWaitMs);
    takePageEvents();
  }
  return input_.takePass();
}

std::string BrowserConsole::PfINPUT241(int32_t, int32_t) {
  for (;;) {
    takePageEvents();
    if (auto key = input_.takeKey()) return *key;
    sleepUntilInput(kIdleWaitMs);
  }
}

int32_t BrowserConsole::PfMOUSE1(int32_t, int32_t axis) {
  return input_.pointerWord(axis);
}

int32_t BrowserConsole::PfMOUSE2(int32_t, int32_t, int32_t button) {
  return input_.buttonWord(button);
}

// Runs after every statement, so it only looks at the clock until the page has gone a few
// milliseconds without control; input stays queued for the input operations.
void BrowserConsole::PbCheckTrapMsg() {
  if (page_.now() - lastYield_ < kYieldIntervalMs) return;
  present();
  page_.yieldBriefly();
  lastYield_ = page_.now();
}

void BrowserConsole::present() {
  const double scale = page_.displayScale();
  if (!presentation_.due(screen(), scale)) return;
  screen().compose(scale, image_);
  page_.show(image_);
  presentation_.shown(screen(), scale);
}

void BrowserConsole::takePageEvents() {
  PageEvent event;
  while (page_.takeEvent(event)) {
    if (event.kind == PageEvent::Kind::Pointer) {
      input_.pushPointer(pointerState(event));
    } else if (std::string key = lessonKey(event.text); !key.empty()) {
      input_.pushKey(std::move(key));
    }
  }
}

PointerState BrowserConsole::pointerState(const PageEvent& event) const {
  // The same units and edge clamping as the window console's, on the picture as last shown.
  const double scale = presentation_.shownOnce() ? presentation_.scale() : 1.0;
  Viewport picture;
  picture.width = Screen::imageWidth(scale);
  picture.height = Screen::imageHeight(scale);
  picture.scale = scale;
  PointerState state;
  state.position = pointerUnits(picture, event.x * picture.width, event.y * picture.height);
  state.left = event.left;
  state.right = event.right;
  return state;
}

void BrowserConsole::sleepUntilInput(int timeoutMs) {
  present();
  page_.waitForEvent(timeoutMs);
  lastYield_ = page_.now();
}

}  // namespace zukei
