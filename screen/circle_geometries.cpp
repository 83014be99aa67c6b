/*
 * Gives each distinct centre and radius a small number, through a hash table whose slots point
 * into the list of geometries. number() probes from the hashed slot to a match or to the first
 * empty slot, where it enters the new geometry. The slot count is a power of two, so a mask wraps
 * the probe. Numbers hold until clear().
 */
#include "circle_geometries.h"

#include <cstring>

namespace zukei {

namespace {

struct Bits {
  uint32_t x, y, radius;
  bool operator==(const Bits&) const = default;
};

Bits bitsOf(WorldPoint centre, float radius) {
  Bits bits;
  std::memcpy(&bits.x, &centre.x, 4);
  std::memcpy(&bits.y, &centre.y, 4);
  std::memcpy(&bits.radius, &radius, 4);
  return bits;
}

size_t hashOf(const Bits& bits) {
  uint32_t hash = bits.x * 0x9E3779B1u ^ (bits.y * 0x85EBCA77u) ^ (bits.radius * 0xC2B2AE3Du);
  return hash ^ (hash >> 16);
}

}  // namespace

uint32_t CircleGeometries::number(const Primitive& circle) {
  // At most half full, so a probe is short.
  if (2 * (geometries_.size() + 1) > slots_.size()) grow();
  const Bits bits = bitsOf(circle.points[0], circle.radius);
  const size_t mask = slots_.size() - 1;
  for (size_t slot = hashOf(bits) & mask;; slot = (slot + 1) & mask) {
    if (slots_[slot] == 0) {
      geometries_.push_back({circle.points[0], circle.radius});
      slots_[slot] = uint32_t(geometries_.size());
      return uint32_t(geometries_.size() - 1);
    }
    const Geometry& known = geometries_[slots_[slot] - 1];
    if (bitsOf(known.centre, known.radius) == bits) return slots_[slot] - 1;
  }
}

void CircleGeometries::grow() {
  slots_.assign(slots_.empty() ? 64 : slots_.size() * 2, 0);
  const size_t mask = slots_.size() - 1;
  for (size_t id = 0; id < geometries_.size(); ++id) {
    size_t slot = hashOf(bitsOf(geometries_[id].centre, geometries_[id].radius)) & mask;
    while (slots_[slot] != 0) slot = (slot + 1) & mask;
    slots_[slot] = uint32_t(id + 1);
  }
}

void CircleGeometries::clear() {
  geometries_.clear();
  // With no slots left, the next number() has to grow() before it forms its mask.
  slots_.clear();
}

}  // namespace zukei
