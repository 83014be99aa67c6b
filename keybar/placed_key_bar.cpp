#include "placed_key_bar.h"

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

void PlacedKeyBar::fixScale(double scale, double density) {
  fixedScale_ = true;
  scale_ = scale;
  density_ = density;
  relayout();
}

void PlacedKeyBar::relayout() {
  FrameLayout layout = fixedScale_ ? layoutFrameAtScale(scale_, density_, bar_.visibility())
                                   : layoutFrame(width_, height_, density_, bar_.visibility());
  if (layout == layout_) return;
  layout_ = std::move(layout);
  ++layoutRevision_;
}

void PlacedKeyBar::followVisibility() {
  if (layout_.visibility != bar_.visibility()) relayout();
}

bool PlacedKeyBar::press(double x, double y, double now, bool touch) {
  if (touch && bar_.showForTouch()) {
    swallowing_ = true;
    followVisibility();
    return true;
  }
  const bool mine = bar_.press(layout_, x, y, now);
  followVisibility();
  return mine;
}

bool PlacedKeyBar::move(double x, double y, double now) {
  return swallowing_ || bar_.move(layout_, x, y, now);
}

bool PlacedKeyBar::lift(double now) {
  if (swallowing_) {
    swallowing_ = false;
    return true;
  }
  return bar_.lift(now);
}

void PlacedKeyBar::toggle() {
  bar_.toggle();
  followVisibility();
}

}  // namespace zukei
