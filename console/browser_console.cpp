#include "browser_console.h"

#include <algorithm>
#include <limits>

#include "typed_keys.h"
#include "window_geometry.h"

namespace zukei {

namespace {

// The mouse operations give 16-bit words.
int32_t clampToWord(int32_t value) {
  return std::clamp<int32_t>(value, std::numeric_limits<int16_t>::min(),
                             std::numeric_limits<int16_t>::max());
}

// The lesson key of a page key event: an arrow as it comes, a typed character folded as
// every console folds it (full-width forms to ASCII); "" for one the lesson cannot receive.
std::string lessonKey(const std::string& text) {
  if (text.size() == 1 && text[0] >= '\x1c' && text[0] <= '\x1f') return text;
  const std::vector<std::string> keys = keysFromText(text.c_str());
  return keys.empty() ? std::string() : keys.front();
}

}  // namespace

BrowserConsole::BrowserConsole(Page& page) : page_(page) { lastYield_ = page_.now(); }

// One pointer event per pass: a drag leaves a marker circle at every position the page
// reported, however quickly the events arrived, and the picture does not depend on timing.
std::string BrowserConsole::PfINKEY24(int32_t) {
  PageEvent event;
  if (!page_.takeEvent(event)) {
    // Nothing in the lesson changes without an event, so an empty pass may sleep until one.
    sleepUntilInput(kIdleWaitMs);
    if (!page_.takeEvent(event)) return "";
  }
  if (event.kind == PageEvent::Kind::Pointer) {
    applyPointer(event);
    return "";
  }
  return lessonKey(event.text);
}

std::string BrowserConsole::PfINPUT241(int32_t, int32_t) {
  for (;;) {
    PageEvent event;
    if (!page_.takeEvent(event)) {
      sleepUntilInput(kIdleWaitMs);
      continue;
    }
    if (event.kind == PageEvent::Kind::Key) {
      std::string key = lessonKey(event.text);
      if (!key.empty()) return key;
      continue;
    }
    applyPointer(event);
  }
}

int32_t BrowserConsole::PfMOUSE1(int32_t, int32_t axis) {
  return clampToWord(axis == 0 ? pointerX_ : pointerY_);
}

int32_t BrowserConsole::PfMOUSE2(int32_t, int32_t, int32_t button) {
  const bool down = button == 0 ? leftDown_ : rightDown_;
  return down ? -1 : 0;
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
  // A page far larger than any screen (or a size not yet known) still gets a picture.
  const double asked = page_.displayScale();
  const double scale = asked >= kMinComposeScale
                           ? (asked <= kMaxComposeScale ? asked : kMaxComposeScale)
                           : kMinComposeScale;
  const uint64_t revision = screen().revision();
  if (shownOnce_ && revision == shownRevision_ && scale == shownScale_) return;
  screen().compose(scale, image_);
  page_.show(image_);
  shownOnce_ = true;
  shownRevision_ = revision;
  shownScale_ = scale;
}

void BrowserConsole::applyPointer(const PageEvent& event) {
  // The same units and edge clamping as the window console's.
  const double scale = shownOnce_ ? shownScale_ : 1.0;
  Viewport picture;
  picture.width = Screen::imageWidth(scale);
  picture.height = Screen::imageHeight(scale);
  picture.scale = scale;
  const PointerUnits units =
      pointerUnits(picture, event.x * picture.width, event.y * picture.height);
  pointerX_ = units.x;
  pointerY_ = units.y;
  leftDown_ = event.left;
  rightDown_ = event.right;
}

void BrowserConsole::sleepUntilInput(int timeoutMs) {
  present();
  page_.waitForEvent(timeoutMs);
  lastYield_ = page_.now();
}

}  // namespace zukei
