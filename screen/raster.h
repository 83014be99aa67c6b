// Filling shapes into an RGBA image, in display pixels. Shapes are hard-edged: a pixel is
// painted when its centre (x + 0.5, y + 0.5) lies inside the shape, so a shape's pixels
// follow from its geometry alone and a shape inside another is hidden by it at any scale.
// Everything is clipped to the image.
#pragma once

#include <cstdint>
#include <vector>

#include "font.h"
#include "screen_types.h"

namespace zukei {

struct DisplayPoint {
  double x;
  double y;
};

// How a polygon's inside is painted: the colour blended over what lies below at fillAlpha
// (0 to 255), except for a solid border: the pixels whose centres lie from borderFrom to
// borderTo pixels from the nearest edge.
struct PolygonPaint {
  Rgba colour;
  uint8_t fillAlpha;
  double borderFrom;
  double borderTo;
};

// Whole-pixel rectangle, left/top included, right/bottom excluded.
struct PixelRect {
  int left, top, right, bottom;
};

class Canvas {
 public:
  explicit Canvas(Image& image) : image_(image) {}

  // Sizes the image and paints it all one colour.
  static void reset(Image& image, int width, int height, Rgba colour);

  // Centres in [x0, x1) x [y0, y1).
  void fillRect(double x0, double y0, double x1, double y1, Rgba colour);
  // Centres within radius of the centre, and always the pixel holding the centre, so a tiny
  // circle still shows.
  void fillDisc(DisplayPoint centre, double radius, Rgba colour);
  // Centres within halfWidth of the segment from a to b: a stroke with round ends.
  void fillCapsule(DisplayPoint a, DisplayPoint b, double halfWidth, Rgba colour);
  // Even-odd inside (centres on a left edge are inside, on a right edge outside), painted
  // as the paint says: see PolygonPaint.
  void paintPolygon(const std::vector<DisplayPoint>& points, const PolygonPaint& paint);
  // Blends colour over the image by the glyph's coverage, the glyph's box having its
  // top-left pixel at (boxLeft, boxTop); only pixels inside clip are touched.
  void blendGlyph(const GlyphBitmap& glyph, int boxLeft, int boxTop, PixelRect clip, Rgba colour);

 private:
  // Paints pixels left..right-1 of row y, clipped to the image.
  void span(int y, int left, int right, Rgba colour);
  // Paints the pixels of row y whose centres lie in [x0, x1] (closed) or [x0, x1) (open).
  void closedSpan(int y, double x0, double x1, Rgba colour);
  void halfOpenSpan(int y, double x0, double x1, Rgba colour);
  // Rows whose centres may lie in [y0, y1], clipped to the image.
  void rowRange(double y0, double y1, int& first, int& last) const;

  Image& image_;
};

}  // namespace zukei
