/*
 * Keeps the layout in step with the output's size or fixed scale and the bar's visibility, and
 * passes presses, moves and lifts to the bar. Calls that may show or hide the bar end in
 * followVisibility(), which lays out again only on a difference.
 */
#include "key_bar_frame.h"

#include <utility>

namespace zukei {

KeyBarFrame::KeyBarFrame(KeyBarVisibility visibility) : bar_(visibility) {
  fixScale(1, 1);
}

void KeyBarFrame::resize(int width, int height, double density) {
  fixedScale_ = false;
  width_ = width;
  height_ = height;
  density_ = density;
  relayout();
}

void KeyBarFrame::fixScale(double scale, double density) {
  fixedScale_ = true;
  scale_ = scale;
  density_ = density;
  relayout();
}

void KeyBarFrame::relayout() {
  FrameLayout layout = fixedScale_ ? layoutFrameAtScale(scale_, density_, bar_.visibility())
                                   : layoutFrame(width_, height_, density_, bar_.visibility());
  // An equal layout leaves layoutRevision_ alone, so a new number means a real change.
  if (layout == layout_) return;
  layout_ = std::move(layout);
  ++layoutRevision_;
}

void KeyBarFrame::followVisibility() {
  if (layout_.visibility != bar_.visibility()) relayout();
}

void KeyBarFrame::followLesson() const {
  if (lesson_) bar_.setLesson(lesson_->now());
}

bool KeyBarFrame::press(double x, double y, double now, bool touch) {
  followLesson();
  if (touch && bar_.showForTouch()) {
    // The touch that brings the bar up does nothing else: its moves are claimed too, until lift()
    // clears the flag.
    swallowing_ = true;
    followVisibility();
    return true;
  }
  const bool mine = bar_.press(layout_, x, y, now);
  followVisibility();
  return mine;
}

bool KeyBarFrame::move(double x, double y, double now) {
  return swallowing_ || bar_.move(layout_, x, y, now);
}

bool KeyBarFrame::lift(double now) {
  if (swallowing_) {
    swallowing_ = false;
    return true;
  }
  return bar_.lift(now);
}

void KeyBarFrame::toggle() {
  bar_.toggle();
  followVisibility();
}

}  // namespace zukei
