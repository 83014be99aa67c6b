// The key bar placed on an output: keeps the layout in step with the output's size and the
// bar's visibility, and sorts the pointer's events into the bar's and the pen's. The runtime
// console keeps one and feeds it what every platform reports.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "key_bar.h"
#include "key_bar_layout.h"
#include "lesson_view.h"

namespace zukei {

class PlacedKeyBar {
 public:
  explicit PlacedKeyBar(KeyBarVisibility visibility = KeyBarVisibility::Absent);

  // The lesson the bar follows (the console's view of it): which buttons are live and what
  // they show. Without one the bar stands as at the lesson's start, in the first problem.
  void follow(const LessonView* lesson) { lesson_ = lesson; }
  // Whether the lesson's record is kept (戻す and 進む are live).
  void setRecordKept(bool kept) { bar_.setRecordKept(kept); }
  // Where a prepared lesson being played stands (前へ, 次へ and the position under it).
  void setSteps(const KeyBarSteps& steps) { bar_.setSteps(steps); }
  const KeyBarSteps& steps() const { return bar_.steps(); }
  // A teaching window's class panel as it stands (nullopt: none): with one, the bar has
  // 配信 and 提出 too, laid out anew when it comes or goes.
  void setClass(const std::optional<KeyBarClass>& panel);

  // An output of width x height device pixels, density of them to a CSS pixel.
  void resize(int width, int height, double density);
  // An output made to show the picture at exactly this scale (layoutFrameAtScale).
  void fixScale(double scale, double density);

  // The edge the bar goes to (KeyBarPlace::Auto: the side that costs the picture least).
  void setPlace(KeyBarPlace place);
  KeyBarPlace place() const { return place_; }
  // True once after the teacher dragged the handle to another edge, for the console to keep
  // the choice.
  bool takePlaceChosen() { return std::exchange(placeChosen_, false); }

  const FrameLayout& layout() const { return layout_; }
  KeyBarVisibility visibility() const { return bar_.visibility(); }

  // Pointer events in the output's device pixels; true when the event was the bar's. A
  // touch (touch: a finger, not a mouse or a pen) that brings up a bar never shown is the
  // bar's, and so is everything until it lifts: the picture may move under the finger as
  // the bar takes its place. The handle, pressed, puts the bar away or brings it back;
  // dragged farther than a button's size and let go, it takes the bar to the edge nearest
  // to where it was let go (left, right or bottom), shown.
  bool press(double x, double y, double now, bool touch = false);
  bool move(double x, double y, double now);
  bool lift(double now);
  void cancel() { bar_.cancel(); }

  void toggle();

  void tick(double now, bool keysWaiting) {
    followLesson();
    bar_.tick(now, keysWaiting);
  }
  double nextDue() const { return bar_.nextDue(); }
  std::vector<KeyBarCommand> takeCommands() { return bar_.takeCommands(); }
  KeyBarLook look() const {
    followLesson();
    return bar_.look();
  }
  // A message over the picture (the result of saving) for durationMs from now.
  void showMessage(std::string text, double now, double durationMs) {
    bar_.showMessage(std::move(text), now, durationMs);
  }

  // Changes whenever the layout or the bar's look does.
  uint64_t revision() const {
    followLesson();
    return layoutRevision_ + bar_.revision();
  }
  // Changes whenever the layout does: the picture may have moved.
  uint64_t layoutRevision() const { return layoutRevision_; }

 private:
  void relayout();
  void followVisibility();  // lays out again after the bar was shown or put away
  // Brings the bar up to the lesson as it stands. The lesson moves on between any two
  // calls, so even a look at the bar first takes its news: bar_ is mutable for this alone.
  void followLesson() const;

  const LessonView* lesson_ = nullptr;
  KeyBarPlace place_ = KeyBarPlace::Auto;
  bool placeChosen_ = false;
  bool handleHeld_ = false;  // the handle is down: a press, or the start of a drag
  bool dragging_ = false;
  double dragX_ = 0, dragY_ = 0;  // where the handle went down, then where it is
  mutable KeyBar bar_;
  FrameLayout layout_;
  bool teaching_ = false;  // 配信 and 提出 are on the bar
  bool fixedScale_ = false;
  double scale_ = 1;
  int width_ = 0;
  int height_ = 0;
  double density_ = 1;
  uint64_t layoutRevision_ = 0;
  bool swallowing_ = false;  // the touch that brought up the bar, until it lifts
};

}  // namespace zukei
