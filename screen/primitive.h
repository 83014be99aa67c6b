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
  // A later copy replaces an earlier one: a box of the same place in any colour (its edges
  // are hard), a segment or a circle of the same place and colour (at its smooth edge the
  // earlier copy would show through a copy of another colour; one of the same colour is
  // taken to stand in its place, and a frame that holds both is drawn again there). Text
  // blends at its glyphs' edges and a polygon is translucent: neither replaces a copy.
  bool sameShape(const Primitive& other) const;
  // A solid shape, not a translucent one: drawn again straight after itself it would only
  // deepen its smooth edge, so the repeat is not kept.
  bool opaque() const { return kind != Kind::Text && kind != Kind::Polygon; }
  // A line the proof is about: a segment in the highlight colour (the segments to prove
  // equal, the turned copies). It is drawn heavier than the figure, and the overlays lie
  // under it, whatever the order they are drawn in.
  bool proofLine() const;
};

// The colour of the proof's lines.
constexpr int kProofColour = 9;

// The pixels a box covers at a scale, as a rectangle in display pixels. A box reaching the
// edge of the world reaches past the edge of the image (an infinite coordinate), whatever
// the rounding of the image size.
Rect<double> boxArea(const Primitive& box, double scale);

// A figure line is kLineWidth world units and one pixel wide (the pixel growing in from
// scale 0 to 1), at least one pixel: 3.2 pixels at 1024 x 768 with the key bar (scale 1.47),
// 4.6 on a 1920 x 1080 screen, 8.3 on a 3840 x 2160 one, so that a projected figure reads
// from the back of a classroom. A proof line is kProofLineFactor times as heavy.
constexpr double kLineWidth = 1.5;
constexpr double kProofLineFactor = 1.5;
double figureLineWidth(double scale);
double segmentWidth(const Primitive& segment, double scale);
// Around a proof line the overlays leave what lies under them for half a figure line and
// half a pixel (so at least one whole pixel beyond the line's smooth edge lies clear), and
// the line stands against the background on a tint as well.
double proofMarginWidth(double scale);
// How far, in pixels, a primitive's pixels may reach beyond its outline at a scale (half a
// stroke, the smooth edge; for a proof line, its margin too).
double pixelReach(const Primitive& primitive, double scale);

// A polygon is translucent, so that what lies under it stays visible: its inside takes
// this much of its colour (102 of 255, 40 %), and a solid border one figure line wide runs
// just inside its edges, clear of the lines drawn along them and of a proof line's margin.
constexpr uint8_t kPolygonFillAlpha = 102;
// The border's distances from the polygon's edges, in pixels.
double polygonBorderFrom(double scale);
double polygonBorderTo(double scale);

// What a polygon is kept from painting: a proof line with its margin, as a stroke at the
// scale.
Capsule proofLineShield(const Primitive& proofLine, double scale);

// How shapes are drawn: smooth edges (hard only to compare costs), and the shields of the
// proof lines that meet the picture's polygons.
struct DrawStyle {
  Edges edges = Edges::Smooth;
  const std::vector<Capsule>* shields = nullptr;
  PolygonMasks* masks = nullptr;  // the polygons' masks, kept between frames (one thread)
};

// A world point stands for its unit square; shapes run through the square's centre.
DisplayPoint displayPoint(WorldPoint point, double scale);

void drawPrimitive(const Primitive& primitive, double scale, Canvas& canvas, GlyphCache& glyphs,
                   const DrawStyle& style = {});

// Draws one character in its box of cells whose top-left corner is at (left, top) in display
// pixels; the glyph is clipped to the box.
void drawGlyph(Canvas& canvas, GlyphCache& glyphs, double left, double top, char32_t codePoint,
               int cells, Rgba colour);

}  // namespace zukei
