// Copies of a screen's display list kept elsewhere (a page's workers, which have no memory in
// common with the page), brought up to date by messages, each copy drawing a band of the
// whole picture's rows.
//
// The flattened part of the list (a long pen trail's old marks) only grows at its end and
// loses places while its revision stays, so a copy gets only the places added there and
// those dropped since its last message; the live part (at most a thousand or so shapes)
// goes whole with each band to draw.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "display_list.h"
#include "primitive.h"

namespace zukei {

class Screen;

// A whole picture of this many shapes or more is worth drawing elsewhere in bands.
constexpr size_t kBandsFrom = 2048;

using ShapeBytes = std::vector<uint8_t>;

// What the copies lack, told in messages, as the page's side sees it.
class ShapeFeed {
 public:
  // A message for the copies with what they lack of the flattened part (false and nothing
  // when nothing): all of it after its places moved, else the places added at its end and
  // those dropped since the last message.
  bool flatMessage(const Screen& screen, ShapeBytes& message);
  // The live part, whole: a band's message.
  static void writeLive(const Screen& screen, ShapeBytes& message);
  // At most `count` bands of rows of a picture of the size at the scale, one under the
  // other, each with about as many shapes. (Bands of columns for a trail that runs across
  // the picture took as long: a shape that two bands meet is drawn in both either way.)
  std::vector<PixelRect> bands(const Screen& screen, double scale, int width, int height,
                               int count) const;

 private:
  void count(const Primitive& shape);
  uint64_t revision_ = 0;
  size_t sent_ = 0;       // places the copies hold
  size_t dropsSent_ = 0;  // of the list's flatDropped()
  bool started_ = false;
  std::vector<uint32_t> rows_;  // the flattened shapes by the display unit row of their start
};

// The shapes of a copy whose pixels may reach a band, in order, read as a whole picture's
// walk reads the display list: with the numbers of the circles' geometries.
struct ShapesInBand {
  using CircleGeometries = DisplayList::CircleGeometries;
  std::vector<const Primitive*> shapes;
  std::vector<uint32_t> circles;  // by place: a geometry's number, or CircleGeometries::kOther
  const CircleGeometries* table = nullptr;
  size_t places() const { return shapes.size(); }
  const Primitive* atPlace(size_t place) const { return shapes[place]; }
  const Primitive& shapeAt(size_t place) const { return *shapes[place]; }
  uint32_t circleAt(size_t place) const { return circles[place]; }
  const CircleGeometries& geometries() const { return *table; }
};

// A copy of a display list.
class ShapeMirror {
 public:
  // A flattened-part message; false (the copy emptied) for bytes that are not one.
  bool takeFlat(const uint8_t* bytes, size_t size);
  // A band's message: the live part; false (the copy emptied) for bytes that are not one.
  bool takeLive(const uint8_t* bytes, size_t size);


  // Those whose reach, as the display list's (kHidingReach, a proof line's kProofLineReach),
  // meets the band at the scale, a pixel wider as a region's redraw takes them: no other
  // shape paints a pixel there.
  void inBand(double scale, const PixelRect& band, ShapesInBand& shapes) const;

 private:
  struct Reach {
    float left, top, right, bottom;  // display units
  };
  bool take(const uint8_t* bytes, size_t size, bool flat);
  void clear();
  // The flattened part by the list's places (a dropped one kept with a reach that meets
  // nothing), the live part's shapes; each with its reach and its geometry's number.
  std::vector<Primitive> flat_;
  std::vector<Primitive> live_;
  std::vector<Reach> flatReaches_;
  std::vector<Reach> liveReaches_;
  std::vector<uint32_t> flatCircles_;
  std::vector<uint32_t> liveCircles_;
  DisplayList::CircleGeometries geometries_;
};

}  // namespace zukei
