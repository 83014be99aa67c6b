// One shape of the graphics plane as the lesson drew it, in world coordinates, and how it
// lands on the display at a scale.
#pragma once

#include <cstdint>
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
  // Text blends at its glyphs' edges and a polygon is translucent, so neither ever hides an
  // earlier copy entirely.
  bool sameShape(const Primitive& other) const;
  // Paints its pixels solid, without blending: drawn again over itself it changes nothing.
  bool opaque() const { return kind != Kind::Text && kind != Kind::Polygon; }
};

// The pixels a box covers at a scale, as a rectangle in display pixels (x0, y0 inclusive
// edges, x1, y1 exclusive). A box reaching the edge of the world reaches past the edge of
// the image (an infinite coordinate), whatever the rounding of the image size.
struct BoxArea {
  double x0, y0, x1, y1;
};
BoxArea boxArea(const Primitive& box, double scale);

// Segments are kLineWidth world units wide, in whole pixels: at least 3 on a 1920 x 1080
// screen (scale 2.43), so a projected figure reads from the back of a classroom.
constexpr double kLineWidth = 1.5;
double strokeWidthPixels(double scale);

// A polygon is translucent, so that what lies under it stays visible: its inside takes
// this much of its colour (102 of 255, 40 %), and a solid border one line wide runs just
// inside its edges, clear of the lines drawn along them.
constexpr uint8_t kPolygonFillAlpha = 102;

// A world point stands for its unit square; shapes run through the square's centre.
DisplayPoint displayPoint(WorldPoint point, double scale);

void drawPrimitive(const Primitive& primitive, double scale, Canvas& canvas, GlyphCache& glyphs);

// Draws one character in its box of cells whose top-left corner is at (left, top) in display
// pixels; the glyph is clipped to the box.
void drawGlyph(Canvas& canvas, GlyphCache& glyphs, double left, double top, char32_t codePoint,
               int cells, Rgba colour);

}  // namespace zukei
