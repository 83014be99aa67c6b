// The key bar placed on an output: keeps the layout in step with the output's size and the
// bar's visibility, and sorts the pointer's events into the bar's and the pen's. The runtime
// console keeps one and feeds it what every platform reports.
#pragma once

#include <cstdint>
#include <vector>

#include "key_bar.h"
#include "key_bar_layout.h"

namespace zukei {

class PlacedKeyBar {
 public:
  explicit PlacedKeyBar(KeyBarVisibility visibility = KeyBarVisibility::Absent);

  // An output of width x height device pixels, density of them to a CSS pixel.
  void resize(int width, int height, double density);
  // An output made to show the picture at exactly this scale (layoutFrameAtScale).
  void fixScale(double scale, double density);

  const FrameLayout& layout() const { return layout_; }
  KeyBarVisibility visibility() const { return bar_.visibility(); }

  // Pointer events in the output's device pixels; true when the event was the bar's. A
  // touch (touch: a finger, not a mouse or a pen) that brings up a bar never shown is the
  // bar's, and so is everything until it lifts: the picture may move under the finger as
  // the bar takes its place.
  bool press(double x, double y, double now, bool touch = false);
  bool move(double x, double y, double now);
  bool lift(double now);
  void cancel() { bar_.cancel(); }

  void toggle();

  void tick(double now, bool keysWaiting) { bar_.tick(now, keysWaiting); }
  double nextDue() const { return bar_.nextDue(); }
  std::vector<KeyBarCommand> takeCommands() { return bar_.takeCommands(); }
  KeyBarLook look() const { return bar_.look(); }

  // Changes whenever the layout or the bar's look does.
  uint64_t revision() const { return layoutRevision_ + bar_.revision(); }
  // Changes whenever the layout does: the picture may have moved.
  uint64_t layoutRevision() const { return layoutRevision_; }

 private:
  void relayout();
  void followVisibility();  // lays out again after the bar was shown or put away

  KeyBar bar_;
  FrameLayout layout_;
  bool fixedScale_ = false;
  double scale_ = 1;
  int width_ = 0;
  int height_ = 0;
  double density_ = 1;
  uint64_t layoutRevision_ = 0;
  bool swallowing_ = false;  // the touch that brought up the bar, until it lifts
};

}  // namespace zukei
