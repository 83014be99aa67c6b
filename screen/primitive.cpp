/*
 * Turns shapes in world coordinates into canvas calls in display pixels. drawPrimitive picks the
 * palette colour and the canvas operation by kind, while displayPoint and boxArea do the mapping.
 * The stroke widths, margins and polygon borders all derive from figureLineWidth, so a change
 * there moves them together. Nothing here keeps state of its own; glyphs and polygon masks are
 * held by the caller.
 */
#include "primitive.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "text_encoding.h"

namespace zukei {

// Points are compared in order, so a segment with its ends swapped is a different shape. Text and
// polygons fail at opaque(), even against an identical copy.
bool Primitive::sameShape(const Primitive& other) const {
  if (!opaque() || kind != other.kind || points != other.points || radius != other.radius)
    return false;
  return kind == Kind::Box || colour == other.colour;
}

bool Primitive::proofLine() const { return kind == Kind::Segment && colour == kProofColour; }

// Below scale 1 the sum is 2.5 * scale, so the one-pixel minimum holds up to scale 0.4; at scale 2
// the width is 3 + 1 = 4.
double figureLineWidth(double scale) {
  return std::max(1.0, kLineWidth * scale + std::min(1.0, scale));
}

double segmentWidth(const Primitive& segment, double scale) {
  return figureLineWidth(scale) * (segment.proofLine() ? kProofLineFactor : 1.0);
}

double proofMarginWidth(double scale) { return (figureLineWidth(scale) + 1) / 2; }

double pixelReach(const Primitive& primitive, double scale) {
  constexpr double kSmoothEdge = 0.5;
  switch (primitive.kind) {
    case Primitive::Kind::Segment:
      return segmentWidth(primitive, scale) / 2 + kSmoothEdge +
             (primitive.proofLine() ? proofMarginWidth(scale) : 0);
    case Primitive::Kind::Circle:
      return kSmoothEdge;
    case Primitive::Kind::Text:
      return 0.75;  // the rounding of a glyph's box
    case Primitive::Kind::Box:
    case Primitive::Kind::Polygon:
      break;
  }
  return 0;
}

// Half a proof line plus its margin, the same distance as the radius in proofLineShield: at scale
// 2, 3 + 2.5 = 5.5, with the border ending at 9.5. The two must change together.
double polygonBorderFrom(double scale) {
  return figureLineWidth(scale) * kProofLineFactor / 2 + proofMarginWidth(scale);
}

double polygonBorderTo(double scale) { return polygonBorderFrom(scale) + figureLineWidth(scale); }

Capsule proofLineShield(const Primitive& proofLine, double scale) {
  return {displayPoint(proofLine.points[0], scale), displayPoint(proofLine.points[1], scale),
          segmentWidth(proofLine, scale) / 2 + proofMarginWidth(scale)};
}

DisplayPoint displayPoint(WorldPoint point, double scale) {
  return {(double(point.x) + 0.5) * scale, (double(point.y) + 0.5) * scale / kVerticalFactor};
}

// Box corners take no half-unit offset: the high corner's whole square is covered, hence the + 1.
// At scale 2, x from 3 to 5 spans pixels 6 to 12.
Rect<double> boxArea(const Primitive& box, double scale) {
  constexpr double kBeyond = std::numeric_limits<double>::infinity();
  const WorldPoint low = box.points[0];
  const WorldPoint high = box.points[1];
  return {low.x <= 0 ? -kBeyond : low.x * scale,
          low.y <= 0 ? -kBeyond : low.y * scale / kVerticalFactor,
          high.x + 1 >= kWorldWidth ? kBeyond : (double(high.x) + 1) * scale,
          high.y + 1 >= kWorldHeight ? kBeyond : (double(high.y) + 1) * scale / kVerticalFactor};
}

namespace {

void drawBox(const Primitive& box, double scale, Canvas& canvas, Rgba colour) {
  const Rect<double> area = boxArea(box, scale);
  canvas.fillRect(area.left, area.top, area.right, area.bottom, colour);
}

// The column counts cells, not characters, so a wide character moves the next one further.
// Positions are worked out from the text's left edge, so rounding errors do not add up along the
// line.
void drawText(const Primitive& text, double scale, Canvas& canvas, GlyphCache& glyphs,
              Rgba colour) {
  const double left = text.points[0].x * scale;
  const double top = text.points[0].y * scale / kVerticalFactor;
  int column = 0;
  for (const TextCharacter& character : splitText(text.text)) {
    drawGlyph(canvas, glyphs, left + column * cellWidthPixels(scale), top, character.codePoint,
              character.cells, colour);
    column += character.cells;
  }
}

}  // namespace

// The scale comes from the glyph cache, so it must match the one the caller placed the box with.
// The negated range test also rejects NaN.
void drawGlyph(Canvas& canvas, GlyphCache& glyphs, double left, double top, char32_t codePoint,
               int cells, Rgba colour) {
  const double scale = glyphs.scale();
  // Keep far-off boxes out of int range; they are clipped away anyway.
  if (!(std::abs(left) < 1e8 && std::abs(top) < 1e8)) return;
  const int boxLeft = int(std::lround(left));
  const int boxTop = int(std::lround(top));
  // The right edge is rounded from the unrounded sum, so neighbouring boxes meet without gap or
  // overlap: cells 9.6 pixels wide starting at 0 give edges 0, 10 and 19.
  const PixelRect clip{boxLeft, boxTop, int(std::lround(left + cells * cellWidthPixels(scale))),
                       int(std::lround(top + rowHeightPixels(scale)))};
  canvas.blendGlyph(glyphs.glyph(codePoint, cells), boxLeft, boxTop, clip, colour);
}

// The colour must be a valid palette index and points must hold what the kind needs; neither is
// checked. Boxes and text ignore the style.
void drawPrimitive(const Primitive& primitive, double scale, Canvas& canvas, GlyphCache& glyphs,
                   const DrawStyle& style) {
  const Rgba colour = palette()[size_t(primitive.colour)];
  switch (primitive.kind) {
    case Primitive::Kind::Segment:
      canvas.fillCapsule(displayPoint(primitive.points[0], scale),
                         displayPoint(primitive.points[1], scale),
                         segmentWidth(primitive, scale) / 2, colour, style.edges);
      break;
    case Primitive::Kind::Box:
      drawBox(primitive, scale, canvas, colour);
      break;
    case Primitive::Kind::Circle:
      canvas.fillDisc(displayPoint(primitive.points[0], scale), primitive.radius * scale, colour,
                      style.edges);
      break;
    case Primitive::Kind::Polygon: {
      std::vector<DisplayPoint> points;
      points.reserve(primitive.points.size());
      for (WorldPoint point : primitive.points) points.push_back(displayPoint(point, scale));
      canvas.paintPolygon(points, {colour, kPolygonFillAlpha, polygonBorderFrom(scale),
                                   polygonBorderTo(scale), style.edges, style.shields,
                                   style.masks});
      break;
    }
    case Primitive::Kind::Text:
      drawText(primitive, scale, canvas, glyphs, colour);
      break;
  }
}

}  // namespace zukei
