// The graphics plane as a list of primitives since the last clear, so that it can be
// rasterized again at any scale. A primitive that a later one hides entirely is dropped:
// the figure-area box that starts every redraw empties the list of the previous figure,
// which keeps the list small over a run of any length.
#pragma once

#include <cstddef>
#include <vector>

#include "primitive.h"

namespace zukei {

class DisplayList {
 public:
  // Room for a few figures' worth, so that a long run does not keep growing the list's
  // storage as the number of shapes on screen goes up and down.
  DisplayList() { items_.reserve(kTypicalSize); }

  // Appends a primitive drawn over all earlier ones and drops those it hides. Returns
  // false, keeping nothing, when the primitive cannot change the picture: it lies wholly
  // outside the image, it repeats the last primitive exactly, or it is drawn in colour 0
  // while nothing else is drawn.
  bool add(Primitive primitive);
  void clear();
  const std::vector<Primitive>& items() const { return items_; }

  // The rasterized cache holds the first drawnCount() items; the rest are still to draw.
  size_t drawnCount() const { return drawn_; }
  void markAllDrawn() { drawn_ = items_.size(); }
  void markNoneDrawn() { drawn_ = 0; }

 private:
  static constexpr size_t kTypicalSize = 128;
  std::vector<Primitive> items_;
  size_t drawn_ = 0;
};

}  // namespace zukei
