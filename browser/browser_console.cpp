#include "browser_console.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "key_bar_table.h"
#include "lesson_keys.h"
#include "text_rows.h"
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

BrowserConsole::BrowserConsole(Page& page)
    : page_(page),
      bar_(page.coarsePointer() ? KeyBarVisibility::Shown : KeyBarVisibility::Absent) {
  bar_.follow(&lessonView());
  const KeyBarPlace kept = keyBarPlaceNamed(page_.storedKeyBarSide());
  placeKept_ = kept != KeyBarPlace::Auto;
  bar_.setPlace(kept);
  lastYield_ = page_.now();
  relayout();
}

// One pointer event per pass: a drag leaves a marker circle at every position the page
// reported and on the path between them, however quickly the events arrived, and the
// picture does not depend on timing.
std::string BrowserConsole::PfINKEY24(int32_t) {
  takePageEvents();
  if (input_.empty()) {
    // Nothing in the lesson changes without an event, so an empty pass may sleep until one.
    sleepUntilInput(sleepMs());
    takePageEvents();
  }
  return input_.takePass(lastCircleRadius());
}

std::string BrowserConsole::PfINPUT241(int32_t, int32_t) {
  for (;;) {
    takePageEvents();
    if (auto key = input_.takeKey()) return *key;
    sleepUntilInput(sleepMs());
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

void BrowserConsole::relayout() {
  int width = 0;
  int height = 0;
  page_.outputSize(width, height);
  if (width > 0 && height > 0) {
    // Unless the teacher chose an edge, a large touch display has the bar along its bottom.
    if (!placeKept_) bar_.setPlace(defaultKeyBarPlace(page_.coarsePointer(), width, page_.density()));
    bar_.resize(width, height, page_.density());
  } else {
    // A page far larger than any screen (or a size not yet known) still gets a picture.
    // (Compared, not std::clamp: a scale that is not a number becomes the smallest.)
    const double asked = page_.displayScale();
    bar_.fixScale(asked >= kMinComposeScale ? std::min(asked, kMaxComposeScale) : kMinComposeScale,
                  page_.density());
  }
}

// The output: whole when it is new or laid out anew; else only the part of the picture the
// lesson drew over, only the changed buttons after a press, where the page can show parts.
void BrowserConsole::present() {
  relayout();
  const FrameLayout& layout = bar_.layout();
  const double scale = layout.picture.scale;
  const KeyBarLook look = bar_.look();
  // A message over the picture, or one just gone, takes the whole output with it.
  const bool messageDue = !look.message.empty() || look.message != shownMessage_;
  const bool pictureDue = presentation_.due(screen(), scale);
  const bool barDue = bar_.revision() != shownBar_;
  const bool whole = !presentation_.shownOnce() || bar_.layoutRevision() != shownLayout_ ||
                     (messageDue && (pictureDue || barDue));
  if (!whole && !pictureDue && !barDue) return;
  bool shown = !whole;
  if (shown && pictureDue) {
    const PixelRect changed = screen().update(scale, picture_);
    if (!changed.empty()) {
      shown = page_.showPart(picture_, layout.picture.x, layout.picture.y,
                             {changed.left, changed.top, changed.right - changed.left,
                              changed.bottom - changed.top});
    }
  }
  if (shown && barDue) {
    const Image& panel = composer_.bar(layout, look);
    const PixelBox& changed = composer_.barChange();
    if (!changed.empty())
      shown = page_.showPart(panel, layout.bar.x, layout.bar.y,
                             {changed.x - layout.bar.x, changed.y - layout.bar.y, changed.width,
                              changed.height});
  }
  if (!shown) {
    composer_.compose(screen(), layout, look, image_);
    page_.show(image_);
    // The picture kept for the parts is brought up to date too, so that the next part is
    // only what changes after this.
    screen().update(scale, picture_);
  }
  presentation_.shown(screen(), scale);
  shownBar_ = bar_.revision();
  shownLayout_ = bar_.layoutRevision();
  shownMessage_ = look.message;
  for (int row = 0; row < kTextRows; ++row) {
    std::string text = textRow(screen(), row);
    if (text == shownRows_[size_t(row)]) continue;
    page_.showTextRow(row, text);
    shownRows_[size_t(row)] = std::move(text);
  }
}

void BrowserConsole::takePageEvents() {
  PageEvent event;
  while (page_.takeEvent(event)) {
    switch (event.kind) {
      case PageEvent::Kind::Pointer:
        takePointer(event);
        break;
      case PageEvent::Kind::Key:
        if (std::string key = lessonKey(event.text); !key.empty()) input_.pushKey(std::move(key));
        break;
      case PageEvent::Kind::ToggleKeyBar:
        bar_.toggle();
        break;
      case PageEvent::Kind::Save:
        saveBoard();
        break;
    }
  }
  const bool waiting = input_.hasKey();
  bar_.tick(page_.now(), waiting);
  runBarCommands();
}

// A press, move or lift of the left button goes to the bar when it is the bar's, else to
// the pen; the pointer's place is in pixels of the output as last shown.
void BrowserConsole::takePointer(const PageEvent& event) {
  const FrameLayout& layout = bar_.layout();
  const double x = event.x * layout.width;
  const double y = event.y * layout.height;
  const bool pressed = event.left && !pageLeft_;
  const bool lifted = !event.left && pageLeft_;
  pageLeft_ = event.left;
  const double now = page_.now();
  bool mine = false;
  if (pressed) {
    mine = bar_.press(x, y, now, event.touch);
    runBarCommands();
  } else if (lifted) {
    mine = bar_.lift(now);
    if (bar_.takePlaceChosen()) {
      placeKept_ = true;
      page_.storeKeyBarSide(std::string(keyBarPlaceName(bar_.place())));
    }
  } else {
    mine = bar_.move(x, y, now);
  }
  if (!mine) input_.pushPointer(pointerState(x, y, event));
}

void BrowserConsole::runBarCommands() {
  for (KeyBarCommand& command : bar_.takeCommands()) {
    switch (command.kind) {
      case KeyBarCommand::Kind::Key:
        input_.pushKey(std::move(command.key));
        break;
      case KeyBarCommand::Kind::FullScreen:
        page_.toggleFullScreen();
        break;
      case KeyBarCommand::Kind::Save:
        saveBoard();
        break;
    }
  }
}

// The board as it stands, pen marks and all, at the scale it is shown at.
void BrowserConsole::saveBoard() {
  Image board;
  screen().compose(bar_.layout().picture.scale, board);
  const std::string name = page_.saveImage(board);
  // The download is the browser's from here: it says where it went, the picture says it is done.
  if (!name.empty())
    bar_.showMessage(std::string(keyBarSavedMessage()) + name, page_.now(),
                     KeyBar::kSavedMessageMs);
}

int BrowserConsole::sleepMs() const {
  const double due = bar_.nextDue();
  if (!std::isfinite(due)) return kNoTimeout;
  // Far-off times are capped to keep the sleep in int range; a wake-up only sleeps again.
  return int(std::clamp(std::ceil(due - page_.now()), 1.0, 1e6));
}

PointerState BrowserConsole::pointerState(double x, double y, const PageEvent& event) const {
  // The same units and edge clamping as the window console's.
  PointerState state;
  state.position = pointerUnits(bar_.layout().picture, x, y);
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
