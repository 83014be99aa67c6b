// The graphics plane as a list of primitives since the last clear, so that it can be
// rasterized again at any scale. A primitive that a later one hides entirely is dropped:
// the figure-area box that starts every redraw empties the list of the previous figure,
// which keeps the list small over a run of any length.
//
// What a new primitive can hide lies under it, so the list keeps its primitives in a
// spatial grid and tests a new one only against those under its bounds. Marks that pile up
// without being hidden (a long pen trail) are flattened once the live part passes a bound:
// they stay in the list, in order, to be drawn at any scale, but new shapes are no longer
// tested against them, except boxes, which still drop whatever they cover, and circles,
// which drop the last earlier circle of their geometry when it is a copy of them (found by
// the geometry's number, as the live part drops copies: a pen passing its trail's points
// again keeps one mark a point). So adding a shape costs the same after a trail of any
// length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "primitive.h"
#include "spatial_grid.h"

namespace zukei {

// The region, in display units and cut to the image, that may hold the centres of a
// primitive's pixels when they reach at most `margin` display units beyond its outline (a
// box's pixels never do).
Rect<double> shapeReach(const Primitive& primitive, double margin);

// How far, in display units, a primitive's pixels may reach beyond its outline at any
// scale from kMinComposeScale up (pixelReach without a proof line's margin, over the
// scale): most at the least scale, where a figure line is one pixel wide and half a proof
// line and its smooth edge reach 0.75 + 0.5 pixel.
constexpr double kHidingReach = (kProofLineFactor / 2 + 0.5) / kMinComposeScale;
// A proof line's reach, with the margin the overlays leave around it (half a figure line
// and half a pixel, most at the least scale): a box hides it only when it covers that too.
constexpr double kProofLineReach = kHidingReach + 1.0 / kMinComposeScale;
// A circle's smooth edge at the least scale: within this many display units inside its
// outline, what lies under a circle may still show.
constexpr double kSmoothEdgeReach = 0.5 / kMinComposeScale;

class DisplayList {
 public:
  using Visit = std::function<void(const Primitive&)>;
  // A primitive with its sequence number.
  using NumberedVisit = std::function<void(const Primitive&, uint64_t)>;

  DisplayList();

  // The distinct geometries (centre and radius, bit for bit) of the list's circles, each with
  // a number, kept as circles are added. A trail of whole pointer positions passes the
  // same points again and again: a whole picture drawn from the last shape back learns once
  // per geometry what a circle of it does (covered, or already in the cover mask) and finds
  // that for the many marks just alike by their number, without hashing their records.
  class CircleGeometries {
   public:
    // What a place holds that is not a circle's geometry: another kind of shape, or nothing.
    static constexpr uint32_t kOther = ~uint32_t(0);
    static constexpr uint32_t kGone = ~uint32_t(0) - 1;

    struct Geometry {
      WorldPoint centre;
      float radius;
      uint32_t flatPlace;  // where its last circle was flattened, while places stay
      uint64_t newest;     // the sequence number of the last circle of it added
    };

    // The number of the circle's geometry, a new one for a geometry not yet numbered.
    uint32_t number(const Primitive& circle);
    size_t size() const { return geometries_.size(); }
    const Geometry& operator[](uint32_t id) const { return geometries_[id]; }
    // The sequence number of the last circle of a geometry added (0: none yet).
    uint64_t newest(uint32_t id) const { return geometries_[id].newest; }
    void setNewest(uint32_t id, uint64_t sequence) { geometries_[id].newest = sequence; }
    uint32_t flatPlace(uint32_t id) const { return geometries_[id].flatPlace; }
    void setFlatPlace(uint32_t id, size_t place) { geometries_[id].flatPlace = uint32_t(place); }
    void clear();

   private:
    [[gnu::noinline]] void grow();
    std::vector<Geometry> geometries_;
    std::vector<uint32_t> slots_;  // open addressing: a number plus 1, 0 for an empty slot
  };

  // Appends a primitive drawn over all earlier ones and drops those it hides. Returns
  // false, keeping nothing, when the primitive cannot change the picture: it lies wholly
  // outside the image, it repeats the last primitive exactly, or it is drawn in colour 0
  // while nothing else is drawn.
  bool add(Primitive primitive);
  void clear();
  // Whether the last add() dropped an earlier copy of a shape with smooth edges: a picture
  // that holds both differs from one drawn without the earlier copy at the copy's edges.
  bool replacedSmoothCopy() const { return replacedSmoothCopy_; }

  size_t size() const { return live_.alive() + flat_.alive(); }
  size_t flattenedCount() const { return flat_.alive(); }
  // Every primitive added gets the next number; 0 comes before the first.
  uint64_t lastSequence() const { return nextSequence_ - 1; }

  // The kept primitives in drawing order: all, those added after a sequence number, or those
  // whose reach (kHidingReach) meets a region in display units.
  void forEach(const Visit& visit) const;
  void forEachAfter(uint64_t sequence, const Visit& visit) const;
  void forEachMeeting(const Rect<double>& region, const Visit& visit) const;
  void forEachNumberedMeeting(const Rect<double>& region, const NumberedVisit& visit) const;
  // The kept primitives by place, for work shared among threads: places 0 to places() - 1
  // in drawing order, nullptr where a dropped one was.
  size_t places() const { return flat_.places() + live_.places(); }
  const Primitive* atPlace(size_t place) const {
    return place < flat_.places() ? flat_.at(place) : live_.at(place - flat_.places());
  }
  // At a place: the number of the circle's geometry, CircleGeometries::kOther for another
  // kind of shape (or one dropped), or CircleGeometries::kGone for a circle dropped. Reading
  // these for a whole picture's walk touches four bytes a place, not the shape's record.
  uint32_t circleAt(size_t place) const {
    return place < flat_.places() ? flat_.circleAt(place) : live_.circleAt(place - flat_.places());
  }
  // The shape at a place that holds one (not checked).
  const Primitive& shapeAt(size_t place) const {
    return place < flat_.places() ? flat_.shapeAt(place) : live_.shapeAt(place - flat_.places());
  }
  // The circles' geometries by number: numbers below geometries().size().
  const CircleGeometries& geometries() const { return geometries_; }

 private:
  // Primitives in drawing order with a grid over them; a dropped one stays as a gap until
  // gaps outnumber the kept, when the set is packed and its grid built again.
  class ShapeSet {
   public:
    struct Entry {
      Primitive primitive;
      Rect<double> reach;
      uint64_t sequence;
      bool alive;
    };

    void reserve(size_t entries);
    // circle: the number of a circle's geometry, or CircleGeometries::kOther.
    void push(Primitive primitive, const Rect<double>& reach, uint64_t sequence,
              uint32_t circle);
    void clear();
    size_t alive() const { return alive_; }
    size_t places() const { return entries_.size(); }
    const Primitive* at(size_t place) const {
      return entries_[place].alive ? &entries_[place].primitive : nullptr;
    }
    uint32_t circleAt(size_t place) const { return circles_[place]; }
    const Primitive& shapeAt(size_t place) const { return entries_[place].primitive; }
    size_t aliveCircles() const { return aliveCircles_; }
    // The kept circles numbered again, after geometries was cleared.
    void numberCircles(CircleGeometries& geometries);
    const Entry* newest() const;
    // Drops, among the kept entries that may lie inside extent, those `hidden` picks.
    template <class Hidden>
    void dropWithin(const Rect<double>& extent, const Hidden& hidden);
    // The same among the kept entries of exactly this extent.
    template <class Hidden>
    void dropAt(const Rect<double>& extent, const Hidden& hidden);
    // The same for the kept entry of this sequence number, if the set holds it (looked for
    // at hint first).
    template <class Hidden>
    void dropSequence(uint64_t sequence, size_t hint, const Hidden& hidden);
    // Moves the oldest `count` kept entries to the end of other, in order, noting where the
    // circles went.
    void moveOldestTo(ShapeSet& other, size_t count, CircleGeometries& geometries);
    void forEachAfter(uint64_t sequence, const Visit& visit) const;
    void forEachMeeting(const Rect<double>& region, const NumberedVisit& visit) const;
    void packIfSparse();

    // Entries kept and dropped at most before the set is packed.
    static constexpr size_t most(size_t alive) { return 2 * alive + kSlack; }

   private:
    static constexpr size_t kSlack = 32;
    template <class Hidden>
    void dropIf(uint32_t id, const Hidden& hidden);
    void pack();
    void drop(size_t place);  // the shape at the place dropped or moved
    std::vector<Entry> entries_;
    std::vector<uint32_t> circles_;  // by place: see circleAt
    SpatialGrid grid_;
    size_t alive_ = 0;
    size_t aliveCircles_ = 0;
    mutable std::vector<uint32_t> found_;
  };

  // The live part: each new primitive is tested against those under it. Past kLiveLimit the
  // oldest are flattened until kLiveKept remain.
  static constexpr size_t kLiveLimit = 1024;
  static constexpr size_t kLiveKept = 512;

  // The circles' geometries numbered again (when fewer than half are those of kept circles).
  [[gnu::noinline]] void numberCircles();

  ShapeSet flat_;  // all older than everything in live_
  ShapeSet live_;
  CircleGeometries geometries_;
  uint64_t nextSequence_ = 1;
  bool replacedSmoothCopy_ = false;
};

}  // namespace zukei
