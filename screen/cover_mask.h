// Which pixels of a tile later shapes paint over whole, in bits: drawing a tile's shapes from
// the last to the first, a shape all of whose pixels are already covered cannot show and is
// left out. After a long pen trail most marks lie under later ones, so a picture drawn from
// scratch costs about what its visible marks cost, not what the whole trail does.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "primitive.h"
#include "screen_types.h"

namespace zukei {

class CoverMask {
 public:
  explicit CoverMask(const PixelRect& tile);

  // Of the pixels the primitive may paint within its bounds and the tile (for a circle
  // those its disc paints, reckoned as Canvas::fillDisc does; for other shapes all of
  // bounds), the rectangle
  // around those not covered; empty when every one is. Drawing the primitive clipped to it
  // gives the tile the same pixels as drawing it whole.
  PixelRect uncovered(const Primitive& primitive, const PixelRect& bounds, double scale) const;
  // The same for a circle with its centre and radius in display pixels.
  PixelRect uncoveredDisc(DisplayPoint centre, double radius, const PixelRect& bounds) const;
  // Marks as covered the pixels the primitive paints in its own colour whatever lies below,
  // or some of them: a box's, and a circle's inside short of its edge. Other shapes cover
  // nothing (a segment's inside is not worth the reckoning, polygons and text blend).
  void add(const Primitive& primitive, double scale, Edges edges);
  // The same for a circle with its centre and radius in display pixels, only within a
  // rectangle (all of its pixels outside it being covered already: the rectangle that
  // uncoveredDisc gave it).
  void addDisc(DisplayPoint centre, double radius, Edges edges, const PixelRect& within);
  // Whether every pixel of the tile is covered: no earlier shape can show there at all.
  bool whole() const { return fullRows_ == int(full_.size()); }

 private:
  void addRun(int y, int left, int right);  // tile pixels left..right-1 of image row y
  // Whether pixels left..right-1 of image row y hold one not covered; if so, narrows them
  // to the run from the first such pixel to the last.
  bool openRun(int y, int& left, int& right) const;
  const uint64_t* rowBits(int y) const { return &bits_[size_t(y - tile_.top) * size_t(words_)]; }
  PixelRect tile_;
  int words_;  // 64-bit words a row
  std::vector<uint64_t> bits_;
  std::vector<uint8_t> full_;  // per row: every pixel covered
  int fullRows_ = 0;  // rows of full_ set
};

}  // namespace zukei
