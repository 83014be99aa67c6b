/*
 * Keeps the shapes drawn so far in drawing order and drops those a newer one hides entirely. add()
 * works out a shape's reach, has a Hider test kept shapes against it, then pushes it into live_;
 * past a limit the oldest move to flat_, where only boxes and repeated circles still drop
 * anything. Sequence numbers rise through flat_ and then live_, so walks take flat_ first and
 * searches by number can be binary. A dropped entry stays as a gap until its set is packed, which
 * changes the places.
 */
#include "display_list.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "screen.h"

namespace zukei {

namespace {

// Geometry for hiding tests is done in "display units": world x, and world y divided by
// the vertical factor, so that display pixels are display units times the scale in both
// directions and circles are round.
constexpr double kInfinity = std::numeric_limits<double>::infinity();

double displayY(double worldY) { return worldY / kVerticalFactor; }

// A box's area in display units: its area in pixels at scale 1.
Rect<double> boxExtent(const Primitive& box) { return boxArea(box, 1.0); }

// A new primitive as the test of what it hides, worked out once for all the earlier ones.
class Hider {
 public:
  explicit Hider(const Primitive& later) : later_(later) {
    if (later.kind == Primitive::Kind::Box) box_ = boxExtent(later);
    if (later.kind == Primitive::Kind::Circle) {
      x_ = later.points[0].x + 0.5;
      y_ = displayY(later.points[0].y + 0.5);
      // Only its core hides: at its smooth edge what lies under it shows.
      const double core = std::max(0.0, double(later.radius) - kSmoothEdgeReach);
      // Clamped at 0 first, as squaring a negative core would give a small circle an inside that
      // hides.
      rSquared_ = core * core;
    }
  }

  // Whether the earlier primitive, whose pixels lie in area, is hidden entirely.
  bool hides(const Primitive& earlier, const Rect<double>& area) const {
    if (later_.sameShape(earlier)) return true;
    if (area.empty()) return true;
    if (later_.kind == Primitive::Kind::Box) {
      // Except for a box, area includes the margin around the earlier shape's outline, so the new
      // box must cover that too. Equal sides count as covered.
      return box_.left <= area.left && area.right <= box_.right && box_.top <= area.top &&
             area.bottom <= box_.bottom;
    }
    if (later_.kind == Primitive::Kind::Circle) {
      // A disc is convex, so when the four corners are inside, the whole rectangle is. With a core
      // of 5, a corner 3 across and 4 down from the centre gives 9 + 16 = 25, just inside.
      return inside(area.left, area.top) && inside(area.right, area.top) &&
             inside(area.left, area.bottom) && inside(area.right, area.bottom);
    }
    return false;
  }
  // Only boxes and circles hide what differs from them in shape.
  bool hidesOnlyItsOwnShape() const {
    return later_.kind != Primitive::Kind::Box && later_.kind != Primitive::Kind::Circle;
  }

 private:
  bool inside(double px, double py) const {
    return (px - x_) * (px - x_) + (py - y_) * (py - y_) <= rSquared_;
  }

  const Primitive& later_;
  Rect<double> box_{};
  double x_ = 0, y_ = 0, rSquared_ = 0;
};

}  // namespace

Rect<double> shapeReach(const Primitive& primitive, double margin) {
  Rect<double> extent{};
  switch (primitive.kind) {
    case Primitive::Kind::Box:  // pixels whose centres lie inside, and no others
      extent = boxExtent(primitive);
      break;
    case Primitive::Kind::Circle: {
      const double x = primitive.points[0].x + 0.5;
      const double y = displayY(primitive.points[0].y + 0.5);
      const double r = std::abs(primitive.radius) + margin;
      extent = {x - r, y - r, x + r, y + r};
      break;
    }
    case Primitive::Kind::Segment:
    case Primitive::Kind::Polygon: {
      // Starts inside out, so that the first point sets all four sides.
      extent = {kInfinity, kInfinity, -kInfinity, -kInfinity};
      for (WorldPoint point : primitive.points) {
        extent.left = std::min(extent.left, point.x + 0.5 - margin);
        extent.right = std::max(extent.right, point.x + 0.5 + margin);
        extent.top = std::min(extent.top, displayY(point.y + 0.5) - margin);
        extent.bottom = std::max(extent.bottom, displayY(point.y + 0.5) + margin);
      }
      break;
    }
    case Primitive::Kind::Text: {
      const double x = primitive.points[0].x;
      const double y = displayY(primitive.points[0].y);
      extent = {x - margin, y - margin, x + textColumns(primitive.text) * kCellWidth + margin,
                y + displayY(kRowHeight) + margin};
      break;
    }
  }
  // A shape wholly off the image comes out empty, and add() refuses it. The cut also lets a box
  // that ends at the image's edge hide a shape whose margin would reach beyond it.
  return extent.intersected({0.0, 0.0, double(kWorldWidth), displayY(kWorldHeight)});
}

namespace {

// A circle's geometry bit for bit.
struct Bits {
  uint32_t x, y, radius;
  bool operator==(const Bits&) const = default;
};

// Comparing bits makes 0.0 and -0.0 two geometries, but lets a NaN equal itself, so a probe finds
// it again.
Bits bitsOf(WorldPoint centre, float radius) {
  Bits bits;
  std::memcpy(&bits.x, &centre.x, 4);
  std::memcpy(&bits.y, &centre.y, 4);
  std::memcpy(&bits.radius, &radius, 4);
  return bits;
}

size_t hashOf(const Bits& bits) {
  uint32_t hash = bits.x * 0x9E3779B1u ^ (bits.y * 0x85EBCA77u) ^ (bits.radius * 0xC2B2AE3Du);
  // The mask keeps only the low bits, so the high half is folded into them.
  return hash ^ (hash >> 16);
}

}  // namespace

// The first geometry is stored in its slot as 1 and returned as 0. With 64 slots and 32 geometries
// known, the next call grows the table (2 * 33 = 66 > 64), even for a circle already numbered.
// Half the slots or more stay empty, so the probe ends.
uint32_t DisplayList::CircleGeometries::number(const Primitive& circle) {
  // At most half full, so a probe is short.
  if (2 * (geometries_.size() + 1) > slots_.size()) grow();
  const Bits bits = bitsOf(circle.points[0], circle.radius);
  const size_t mask = slots_.size() - 1;
  for (size_t slot = hashOf(bits) & mask;; slot = (slot + 1) & mask) {
    if (slots_[slot] == 0) {
      geometries_.push_back({circle.points[0], circle.radius, 0, 0});
      slots_[slot] = uint32_t(geometries_.size());
      return uint32_t(geometries_.size() - 1);
    }
    const Geometry& known = geometries_[slots_[slot] - 1];
    if (bitsOf(known.centre, known.radius) == bits) return slots_[slot] - 1;
  }
}

void DisplayList::CircleGeometries::grow() {
  slots_.assign(slots_.empty() ? 64 : slots_.size() * 2, 0);
  const size_t mask = slots_.size() - 1;
  for (size_t id = 0; id < geometries_.size(); ++id) {
    // The geometries are distinct, so each takes the first empty slot without a comparison, and
    // their numbers stay as they are.
    size_t slot = hashOf(bitsOf(geometries_[id].centre, geometries_[id].radius)) & mask;
    while (slots_[slot] != 0) slot = (slot + 1) & mask;
    slots_[slot] = uint32_t(id + 1);
  }
}

void DisplayList::CircleGeometries::clear() {
  geometries_.clear();
  slots_.clear();
}

// ShapeSet

void DisplayList::ShapeSet::reserve(size_t entries) {
  entries_.reserve(entries);
  circles_.reserve(entries);
}

void DisplayList::ShapeSet::push(Primitive primitive, const Rect<double>& reach,
                                 uint64_t sequence, uint32_t circle) {
  // The grid knows an entry by its place, which is the size before entries_ grows.
  grid_.insert(uint32_t(entries_.size()), reach);
  entries_.push_back({std::move(primitive), reach, sequence, true});
  circles_.push_back(circle);
  ++alive_;
  aliveCircles_ += circle != CircleGeometries::kOther;
}

void DisplayList::ShapeSet::clear() {
  entries_.clear();
  circles_.clear();
  grid_.clear();
  alive_ = 0;
  aliveCircles_ = 0;
}

void DisplayList::ShapeSet::numberCircles(CircleGeometries& geometries) {
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (circles_[i] == CircleGeometries::kOther || circles_[i] == CircleGeometries::kGone)
      continue;
    circles_[i] = geometries.number(entries_[i].primitive);
    // Entries run from old to new, so the last call for a geometry leaves its newest kept circle.
    // The flattened place is not restored: it starts at 0 in the new record, and dropSequence()
    // then searches.
    geometries.setNewest(circles_[i], entries_[i].sequence);
  }
}

const DisplayList::ShapeSet::Entry* DisplayList::ShapeSet::newest() const {
  for (auto entry = entries_.rbegin(); entry != entries_.rend(); ++entry)
    if (entry->alive) return &*entry;
  return nullptr;
}

template <class Hidden>
void DisplayList::ShapeSet::dropWithin(const Rect<double>& extent, const Hidden& hidden) {
  // drop() only marks the entry and leaves the grid and the places alone, so it can run while the
  // grid is walked.
  grid_.forEachWithin(extent, [&](uint32_t id) { dropIf(id, hidden); });
}

template <class Hidden>
void DisplayList::ShapeSet::dropAt(const Rect<double>& extent, const Hidden& hidden) {
  grid_.forEachAt(extent, [&](uint32_t id) { dropIf(id, hidden); });
}

template <class Hidden>
void DisplayList::ShapeSet::dropSequence(uint64_t sequence, size_t hint, const Hidden& hidden) {
  // Newer than every entry (most often one in the live part): not searched for.
  if (entries_.empty() || sequence > entries_.back().sequence) return;
  // The hint goes stale when the set is packed or the circles are numbered again. So it is cut to
  // the last place and used only if the sequence number there matches.
  auto found = entries_.begin() + std::ptrdiff_t(std::min(hint, entries_.size() - 1));
  if (found->sequence != sequence) {
    found = std::lower_bound(
        entries_.begin(), entries_.end(), sequence,
        [](const Entry& entry, uint64_t value) { return entry.sequence < value; });
  }
  // Tested here rather than through dropIf, which then stays inline in the grid's loops.
  if (found != entries_.end() && found->sequence == sequence && found->alive && hidden(*found))
    drop(size_t(found - entries_.begin()));
}

template <class Hidden>
void DisplayList::ShapeSet::dropIf(uint32_t id, const Hidden& hidden) {
  Entry& entry = entries_[id];
  // The grid lists dropped entries until the next pack, and dropping one twice would count alive_
  // down twice.
  if (!entry.alive || !hidden(entry)) return;
  drop(id);
}

void DisplayList::ShapeSet::drop(size_t place) {
  entries_[place].alive = false;
  --alive_;
  if (circles_[place] == CircleGeometries::kOther) return;
  circles_[place] = CircleGeometries::kGone;
  --aliveCircles_;
}

void DisplayList::ShapeSet::moveOldestTo(ShapeSet& other, size_t count,
                                         CircleGeometries& geometries) {
  for (size_t place = 0; place < entries_.size() && count > 0; ++place) {
    Entry& entry = entries_[place];
    if (!entry.alive) continue;
    const uint32_t circle = circles_[place];
    // other.places() is the place the push below will fill, so it is read before that push. The
    // circle's number was copied out above because drop() overwrites it with kGone.
    if (circle != CircleGeometries::kOther) geometries.setFlatPlace(circle, other.places());
    other.push(std::move(entry.primitive), entry.reach, entry.sequence, circle);
    drop(place);
    --count;
  }
  pack();
}

void DisplayList::ShapeSet::forEachAfter(uint64_t sequence, const Visit& visit) const {
  auto first = std::upper_bound(
      entries_.begin(), entries_.end(), sequence,
      [](uint64_t value, const Entry& entry) { return value < entry.sequence; });
  for (; first != entries_.end(); ++first)
    if (first->alive) visit(first->primitive);
}

void DisplayList::ShapeSet::forEachMeeting(const Rect<double>& region,
                                            const NumberedVisit& visit) const {
  // Walks of this set share found_, so a visit must not start another one on the same set, nor may
  // a second thread.
  found_.clear();
  grid_.forEachNear(region, [&](uint32_t id) {
    const Entry& entry = entries_[id];
    if (!entry.alive) return;
    const Rect<double>& reach = entry.reach;
    if (reach.right < region.left || reach.left > region.right || reach.bottom < region.top ||
        reach.top > region.bottom)
      return;
    found_.push_back(id);
  });
  // Ids are places, so sorting them gives drawing order.
  std::sort(found_.begin(), found_.end());
  for (uint32_t id : found_) visit(entries_[id].primitive, entries_[id].sequence);
}

void DisplayList::ShapeSet::packIfSparse() {
  // With 100 kept, packing waits for more than 2 * 100 + 32 = 232 entries, which spreads its cost
  // over many drops.
  if (entries_.size() > most(alive_)) pack();
}

void DisplayList::ShapeSet::pack() {
  // circles_ is packed first, as this reads the alive flags of the entries that erase_if then
  // removes.
  size_t kept = 0;
  for (size_t place = 0; place < entries_.size(); ++place)
    if (entries_[place].alive) circles_[kept++] = circles_[place];
  circles_.erase(circles_.begin() + std::ptrdiff_t(kept), circles_.end());
  std::erase_if(entries_, [](const Entry& entry) { return !entry.alive; });
  grid_.clear();
  for (size_t i = 0; i < entries_.size(); ++i) grid_.insert(uint32_t(i), entries_[i].reach);
}

// DisplayList

// The live part never needs more room than this, so its storage is taken once: a long run
// does not keep growing it as the number of shapes on screen goes up and down.
DisplayList::DisplayList() { live_.reserve(ShapeSet::most(kLiveLimit + 1) + 1); }

bool DisplayList::add(Primitive primitive) {
  // Cleared before the early returns, so that a refused shape does not leave the answer of an
  // earlier add().
  replacedSmoothCopy_ = false;
  const Rect<double> reach =
      shapeReach(primitive, primitive.proofLine() ? kProofLineReach : kHidingReach);
  if (reach.empty()) return false;
  if (size() == 0 && primitive.colour == 0) return false;
  const ShapeSet::Entry* last = live_.newest();
  if (last == nullptr) last = flat_.newest();
  if (last != nullptr && primitive.opaque() && last->primitive == primitive)
    return false;

  // hider and hidden refer to primitive, so all the dropping must be done before it is moved into
  // live_.
  const Hider hider(primitive);
  const auto hidden = [&](const ShapeSet::Entry& entry) {
    if (!hider.hides(entry.primitive, entry.reach)) return false;
    if (entry.primitive.kind != Primitive::Kind::Box && primitive.sameShape(entry.primitive))
      replacedSmoothCopy_ = true;
    return true;
  };
  // What a primitive hides lies inside its reach; for most kinds, only a copy of it.
  if (hider.hidesOnlyItsOwnShape()) {
    live_.dropAt(reach, hidden);
  } else {
    live_.dropWithin(reach, hidden);
  }
  if (primitive.kind == Primitive::Kind::Box) flat_.dropWithin(reach, hidden);
  uint32_t circle = CircleGeometries::kOther;
  if (primitive.kind == Primitive::Kind::Circle) {
    circle = geometries_.number(primitive);
    // The last earlier circle of its geometry, if flattened: dropped when a copy of it.
    if (const uint64_t newest = geometries_.newest(circle); newest != 0)
      flat_.dropSequence(newest, geometries_.flatPlace(circle), hidden);
    // Set after the drop above, which needs the previous circle's number. The push below gives
    // this circle the same nextSequence_.
    geometries_.setNewest(circle, nextSequence_);
  }
  live_.push(std::move(primitive), reach, nextSequence_++, circle);
  // At 1025 kept shapes the 513 oldest move and 512 stay, so at least 513 more adds pass before
  // the next move.
  if (live_.alive() > kLiveLimit) live_.moveOldestTo(flat_, live_.alive() - kLiveKept, geometries_);
  live_.packIfSparse();
  flat_.packIfSparse();
  constexpr size_t kSlack = 4096;
  // With 1000 kept circles, numbering starts afresh once there are more than 2 * 1000 + 4096 =
  // 6096 geometries. A geometry number read before an add() may therefore mean another geometry
  // after it.
  if (geometries_.size() > 2 * (flat_.aliveCircles() + live_.aliveCircles()) + kSlack)
    numberCircles();
  return true;
}

void DisplayList::numberCircles() {
  geometries_.clear();
  // flat_ goes before live_, so that the newest circle of a geometry is the last one noted.
  flat_.numberCircles(geometries_);
  live_.numberCircles(geometries_);
}

// nextSequence_ runs on, so forEachAfter() with a number remembered from before the clear still
// gives the shapes added since.
void DisplayList::clear() {
  live_.clear();
  flat_.clear();
  geometries_.clear();
}

// Sequence numbers start at 1, so after 0 means all of them.
void DisplayList::forEach(const Visit& visit) const { forEachAfter(0, visit); }

void DisplayList::forEachAfter(uint64_t sequence, const Visit& visit) const {
  flat_.forEachAfter(sequence, visit);
  live_.forEachAfter(sequence, visit);
}

void DisplayList::forEachMeeting(const Rect<double>& region, const Visit& visit) const {
  forEachNumberedMeeting(region, [&](const Primitive& primitive, uint64_t) { visit(primitive); });
}

void DisplayList::forEachNumberedMeeting(const Rect<double>& region,
                                         const NumberedVisit& visit) const {
  flat_.forEachMeeting(region, visit);
  live_.forEachMeeting(region, visit);
}

}  // namespace zukei
