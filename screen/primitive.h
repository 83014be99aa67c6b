// One shape of the graphics plane as the lesson drew it, in world coordinates, and how it
// lands on the display at a scale.
#pragma once

#include <string>
#include <vector>

#include "font.h"
#include "raster.h"
#include "screen_types.h"

namespace zukei {

struct Primitive {
  enum class Kind { Segment, Box, Circle, Polygon, Text };
  Kind kind = Kind::Segment;
  int colour = 0;                  // palette index
  std::vector<WorldPoint> points;  // segment: 2 ends; box: 2 corners, low then high; circle:
                                   // the centre; polygon: its vertices; text: top-left corner
  float radius = 0;
  std::string text;

  bool operator==(const Primitive&) const = default;
  // Same pixels whatever the colour: a later copy paints over every pixel of an earlier one.
  // Text blends at its glyphs' edges, so it never hides an earlier text entirely.
  bool sameShape(const Primitive& other) const;
};

// The pixels a box covers at a scale, as a rectangle in display pixels (x0, y0 inclusive
// edges, x1, y1 exclusive). A box reaching the edge of the world reaches past the edge of
// the image (an infinite coordinate), whatever the rounding of the image size.
struct BoxArea {
  double x0, y0, x1, y1;
};
BoxArea boxArea(const Primitive& box, double scale);

// Segments are about one world unit wide: max(1, round(scale)) pixels.
double strokeWidthPixels(double scale);

// A world point stands for its unit square; shapes run through the square's centre.
DisplayPoint displayPoint(WorldPoint point, double scale);

void drawPrimitive(const Primitive& primitive, double scale, Canvas& canvas, GlyphCache& glyphs);

// Draws one character in its box of cells whose top-left corner is at (left, top) in display
// pixels; the glyph is clipped to the box.
void drawGlyph(Canvas& canvas, GlyphCache& glyphs, double left, double top, char32_t codePoint,
               int cells, Rgba colour);

}  // namespace zukei
