// Filling shapes into 32-bit pixels, in display pixels. A hard edge paints a pixel when its
// centre (x + 0.5, y + 0.5) lies inside the shape. A smooth edge gives each pixel the
// shape's colour by its coverage: 1 - d, clamped to 0..1, for a centre d pixels beyond the
// outline minus half a pixel (d from the distance to the outline), blended over what is
// there; so the pixels still follow from the geometry alone, with the same arithmetic in
// every console (square roots only, which IEEE arithmetic rounds alike everywhere).
// Everything is clipped to the canvas's clip rectangle, at most the image.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "font.h"
#include "screen_types.h"

namespace zukei {

struct DisplayPoint {
  double x;
  double y;
};

// A stroke with round ends: the points within radius of the segment from a to b.
struct Capsule {
  DisplayPoint a, b;
  double radius;
};

enum class Edges { Hard, Smooth };

class TextLayer;

// The rounded blend of colour over under by alpha (0 to 255): (a * c + (255 - a) * u) / 255.
inline Rgba blendColour(Rgba colour, unsigned alpha, Rgba under) {
  const auto mix = [alpha](unsigned over, unsigned below) {
    const unsigned sum = alpha * over + (255 - alpha) * below + 128;
    return uint8_t((sum + (sum >> 8)) >> 8);
  };
  return {mix(colour.r, under.r), mix(colour.g, under.g), mix(colour.b, under.b), under.a};
}

// Sets `count` 32-bit pixels from `pixels` on to value.
inline void fillPixels(uint8_t* pixels, size_t count, uint32_t value) {
#ifdef __EMSCRIPTEN__
  // Two at a time, in plain 8-byte stores that stay inline: there a call to memcpy costs
  // more than the copy itself.
  const uint64_t pair = (uint64_t(value) << 32) | value;
  size_t i = 0;
  for (; i + 2 <= count; i += 2) std::memcpy(pixels + i * 4, &pair, 8);
  if (i < count) std::memcpy(pixels + i * 4, &value, 4);
#else
  // A short run (a pen mark's row) in plain stores; a longer one as one pixel, then copies
  // of what is already set, doubling: a few block copies, which the C library does at the
  // machine's full width.
  if (count <= 32) {
    for (size_t i = 0; i < count; ++i) std::memcpy(pixels + i * 4, &value, 4);
    return;
  }
  std::memcpy(pixels, &value, 4);
  const size_t bytes = count * 4;
  for (size_t done = 4; done < bytes; done *= 2)
    std::memcpy(pixels + done, pixels, std::min(done, bytes - done));
#endif
}

// What a polygon's pixels take with no shield over them, kept for the polygons drawn
// lately: the overlays stay where they are while other keys redraw the figure, so their
// borders are not weighed again pixel by pixel. A mask belongs to the pixels of one image
// (its key is the polygon in display pixels and how it is painted).
struct PolygonMask {
  std::vector<DisplayPoint> points;
  double borderFrom, borderTo;
  bool smooth;
  unsigned alpha;
  int left, top, width, height;  // in image pixels
  std::vector<uint8_t> blend;    // row by row: the blend weight, 0 (none) to 255
  uint64_t frame = 0;            // when it was made (or, without a mask, painted)
  uint8_t at(int x, int y) const {
    return blend[size_t(y - top) * size_t(width) + size_t(x - left)];
  }
};

class PolygonMasks {
 public:
  // The mask of a polygon painted so, or null.
  const PolygonMask* find(const std::vector<DisplayPoint>& points, double borderFrom,
                          double borderTo, bool smooth, unsigned alpha) const;
  // Whether a mask is worth making: the polygon was painted so in an earlier frame, without
  // one (a polygon that moves at every redraw, the turned triangle's overlay, never gets
  // one, nor one painted twice within a frame).
  bool seenAgain(const std::vector<DisplayPoint>& points, double borderFrom, double borderTo,
                 bool smooth, unsigned alpha);
  // Keeps a mask, the oldest going when more than kKept are kept.
  const PolygonMask& keep(PolygonMask mask);
  void clear() {
    masks_.clear();
    seen_.clear();
  }
  // A new frame (or picture) is being drawn.
  void nextFrame() { ++frame_; }

 private:
  static constexpr size_t kKept = 4;
  uint64_t frame_ = 1;
  std::vector<PolygonMask> masks_;  // the newest last
  std::vector<PolygonMask> seen_;   // polygons painted without a mask, their masks empty
};

// How a polygon's inside is painted: the colour blended over what lies below at fillAlpha
// (0 to 255), except for a solid border: the pixels whose centres lie from borderFrom to
// borderTo pixels from the nearest edge (smooth: by how much of the pixel the band covers).
// The inside of every shield is left as it lies below, smoothly at its edge: the polygon
// lies under what the shields stand for.
struct PolygonPaint {
  Rgba colour;
  uint8_t fillAlpha;
  double borderFrom;
  double borderTo;
  Edges edges = Edges::Hard;
  const std::vector<Capsule>* shields = nullptr;
  PolygonMasks* masks = nullptr;  // where masks are kept, or none
};

class Canvas {
 public:
  // The whole of an RGBA image.
  explicit Canvas(Image& image);
  // Only the pixels of target inside clip. With text, every pixel painted shows the text
  // laid over it, as if the shape had been drawn under the text plane.
  Canvas(const PixelBuffer& target, PixelRect clip, const TextLayer* text = nullptr);

  // Sizes the image and paints it all one colour.
  static void reset(Image& image, int width, int height, Rgba colour);

  // Centres in [x0, x1) x [y0, y1).
  void fillRect(double x0, double y0, double x1, double y1, Rgba colour);
  // Centres within radius of the centre, and always the pixel holding the centre, so a tiny
  // circle still shows.
  void fillDisc(DisplayPoint centre, double radius, Rgba colour, Edges edges = Edges::Hard);
  // Centres within halfWidth of the segment from a to b: a stroke with round ends.
  void fillCapsule(DisplayPoint a, DisplayPoint b, double halfWidth, Rgba colour,
                   Edges edges = Edges::Hard);
  // Even-odd inside (centres on a left edge are inside, on a right edge outside), painted
  // as the paint says: see PolygonPaint.
  void paintPolygon(const std::vector<DisplayPoint>& points, const PolygonPaint& paint);
  // Blends colour over the image by the glyph's coverage, the glyph's box having its
  // top-left pixel at (boxLeft, boxTop); only pixels inside clip are touched.
  void blendGlyph(const GlyphBitmap& glyph, int boxLeft, int boxTop, PixelRect clip, Rgba colour);

  // The pixels, as one rectangle, where a blend since the last call fell under text: what
  // lies there under the text is not in the target, so they must be drawn again from
  // scratch. Empty when none did.
  PixelRect takeBlendUnderText();

 private:
  // Paints pixels left..right-1 of row y, clipped to the image.
  void span(int y, int left, int right, Rgba colour);
  // Paints the pixels of row y whose centres lie in [x0, x1] (closed) or [x0, x1) (open).
  void closedSpan(int y, double x0, double x1, Rgba colour);
  void halfOpenSpan(int y, double x0, double x1, Rgba colour);
  // Rows whose centres may lie in [y0, y1], clipped to the image.
  void rowRange(double y0, double y1, int& first, int& last) const;
  // Paints the pixels of row y whose centres lie in [low, high] (closed) by how much of
  // each a convex shape covers: coverage(x centre), from 0 to 1.
  template <class Coverage>
  void smoothSpan(int y, double low, double high, Rgba colour, const Coverage& coverage);
  // Blends colour by alpha over pixel x of row y (inside the clip), whose bytes are at
  // pixels; textInRow: text may cover pixels of this row.
#ifdef __EMSCRIPTEN__
  // The page's build keeps its code small: one copy, called.
  void blendPixel(uint8_t* pixels, int x, int y, Rgba colour, unsigned alpha, bool textInRow);
#else
  [[gnu::always_inline]] inline void blendPixel(uint8_t* pixels, int x, int y, Rgba colour,
                                                unsigned alpha, bool textInRow);
#endif

  // The fill of a polygon's inside: its colour blended at one alpha, by tables.
  struct FillBlend {
    FillBlend(Rgba colour, unsigned alpha, const PixelFormat& format);
    Rgba colour;
    unsigned alpha;
    uint32_t opaque;
    int redShift, greenShift, blueShift;
    uint32_t red[256], green[256], blue[256];
  };
  // Blends the fill over pixels left..right-1 of row y (inside the clip), as blendPixel
  // would one by one.
  void fillRun(uint8_t* pixels, int y, int left, int right, bool textInRow, const FillBlend& fill);

  uint8_t* row(int y) const { return target_.pixels + size_t(y) * target_.pitch; }

  PixelBuffer target_;
  PixelRect clip_;
  const TextLayer* text_ = nullptr;
  PixelRect blendUnderText_{0, 0, 0, 0};
  void blendsUnderText(int x, int y);
};

}  // namespace zukei
