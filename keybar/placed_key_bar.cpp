/*
 * Keeps a key bar and the frame layout it is placed by in step. Changes of size, scale, place,
 * teaching state or visibility lead to relayout, which raises a revision number when the result
 * differs. A pointer gesture runs through press, move and lift: press notes whether the handle is
 * held, move turns that into a drag, and lift settles the bar's new place.
 */
#include "placed_key_bar.h"

#include <cmath>
#include <utility>

namespace zukei {

PlacedKeyBar::PlacedKeyBar(KeyBarVisibility visibility) : bar_(visibility) {
  fixScale(1, 1);
}

void PlacedKeyBar::resize(int width, int height, double density) {
  fixedScale_ = false;
  width_ = width;
  height_ = height;
  density_ = density;
  relayout();
}

// Sizing follows whichever of this and resize was called last; at a fixed scale the chosen place
// is not passed to the layout.
void PlacedKeyBar::fixScale(double scale, double density) {
  fixedScale_ = true;
  scale_ = scale;
  density_ = density;
  relayout();
}

void PlacedKeyBar::relayout() {
  FrameLayout layout =
      fixedScale_ ? layoutFrameAtScale(scale_, density_, bar_.visibility(), teaching_)
                  : layoutFrame(width_, height_, density_, bar_.visibility(), place_, teaching_);
  // An equal layout leaves the revision alone, so a changed number means a changed layout.
  if (layout == layout_) return;
  layout_ = std::move(layout);
  ++layoutRevision_;
}

void PlacedKeyBar::followVisibility() {
  if (layout_.visibility != bar_.visibility()) relayout();
}

void PlacedKeyBar::followLesson() const {
  if (lesson_) bar_.setLesson(lesson_->now());
}

// The bar gets every panel state, but only a panel's coming or going alters the set of buttons and
// needs a new layout.
void PlacedKeyBar::setClass(const std::optional<KeyBarClass>& panel) {
  bar_.setClass(panel);
  if (panel.has_value() == teaching_) return;
  teaching_ = panel.has_value();
  relayout();
}

void PlacedKeyBar::setPlace(KeyBarPlace place) {
  if (place == place_) return;
  place_ = place;
  relayout();
}

bool PlacedKeyBar::press(double x, double y, double now, bool touch) {
  followLesson();
  // A touch that brings the bar up is used up by that: move and lift claim the rest of the
  // gesture.
  if (touch && bar_.showForTouch()) {
    swallowing_ = true;
    followVisibility();
    return true;
  }
  // Tested before the bar handles the press, which may change its visibility and so the layout.
  handleHeld_ = hitTest(layout_, x, y).kind == FrameTarget::Kind::Handle;
  dragging_ = false;
  dragX_ = x;
  dragY_ = y;
  const bool mine = bar_.press(layout_, x, y, now);
  followVisibility();
  return mine;
}

bool PlacedKeyBar::move(double x, double y, double now) {
  if (handleHeld_) {
    const double reach = KeyBarMetrics::kTarget * layout_.unit;
    // Until the drag starts, distance is measured from the press point, so slow movement adds up.
    if (dragging_ || std::hypot(x - dragX_, y - dragY_) > reach) {
      dragging_ = true;
      dragX_ = x;
      dragY_ = y;
    }
  }
  return swallowing_ || bar_.move(layout_, x, y, now);
}

bool PlacedKeyBar::lift(double now) {
  if (swallowing_) {
    swallowing_ = false;
    return true;
  }
  const bool mine = bar_.lift(now);
  if (handleHeld_ && dragging_) {
    // A drag, not a press: the bar is not put away but moved, shown.
    if (bar_.visibility() != KeyBarVisibility::Shown) bar_.toggle();
    const KeyBarPlace chosen = keyBarPlaceAt(layout_, dragX_, dragY_);
    // Once set it stays set, even if a later drag ends at the current place.
    placeChosen_ = chosen != place_ || placeChosen_;
    place_ = chosen;
    relayout();
  }
  handleHeld_ = false;
  dragging_ = false;
  return mine;
}

void PlacedKeyBar::toggle() {
  bar_.toggle();
  followVisibility();
}

}  // namespace zukei
