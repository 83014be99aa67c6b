// When a console must show its picture again: the rule the window and the browser share.
// A picture is shown again when the screen changed since it was last shown, when it is
// wanted at another scale, or when the place it is shown in lost what it showed.
#pragma once

#include <cstdint>

#include "screen.h"

namespace zukei {

class Presentation {
 public:
  bool due(const Screen& screen, double scale) const {
    return !shownOnce_ || invalid_ || screen.revision() != revision_ || scale != scale_;
  }
  // Whether the next showing must redraw the whole output, not only the picture's changes.
  bool wholeOutputDue() const { return !shownOnce_ || invalid_; }
  bool shownOnce() const { return shownOnce_; }
  double scale() const { return scale_; }

  // The output changed its size or lost its contents.
  void invalidate() { invalid_ = true; }
  void shown(const Screen& screen, double scale) {
    revision_ = screen.revision();
    scale_ = scale;
    shownOnce_ = true;
    invalid_ = false;
  }

 private:
  uint64_t revision_ = 0;
  double scale_ = 0;
  bool shownOnce_ = false;
  bool invalid_ = false;
};

}  // namespace zukei
