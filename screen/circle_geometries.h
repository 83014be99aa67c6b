// The distinct geometries (centre and radius, bit for bit) of a display list's circles, each
// with a number, kept as circles are added. A trail of whole pointer positions passes the
// same points again and again: a whole picture drawn from the last shape back learns once
// per geometry what a circle of it does (covered, or already in the cover mask) and finds
// that for the many marks just alike by their number, without hashing their records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "primitive.h"

namespace zukei {

class CircleGeometries {
 public:
  // What a place holds that is not a circle's geometry: another kind of shape, or nothing.
  static constexpr uint32_t kOther = ~uint32_t(0);
  static constexpr uint32_t kGone = ~uint32_t(0) - 1;

  struct Geometry {
    WorldPoint centre;
    float radius;
  };

  // The number of the circle's geometry, a new one for a geometry not yet numbered.
  uint32_t number(const Primitive& circle);
  size_t size() const { return geometries_.size(); }
  const Geometry& operator[](uint32_t id) const { return geometries_[id]; }
  void clear();

 private:
  void grow();
  std::vector<Geometry> geometries_;
  std::vector<uint32_t> slots_;  // open addressing: a number plus 1, 0 for an empty slot
};

}  // namespace zukei
