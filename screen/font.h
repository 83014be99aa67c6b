// Glyphs of the embedded lesson font (BIZ UDGothic Regular, cut down at build time to the
// lesson's characters and printable ASCII), rasterized anti-aliased for text cells.
//
// A glyph sits in a box of one or two text cells: the font is scaled so that a full-width
// glyph fills two cells across and fits the row height, and each glyph is centred in its
// box, so a half-width glyph takes exactly half the room of a full-width one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "screen_types.h"

namespace zukei {

// Text cell geometry in display pixels.
inline double cellWidthPixels(double scale) { return kCellWidth * scale; }
inline double rowHeightPixels(double scale) { return kRowHeight * scale / kVerticalFactor; }

struct GlyphBitmap {
  int left = 0;  // from the top-left pixel of the glyph's box
  int top = 0;
  int width = 0;
  int height = 0;
  std::vector<uint8_t> coverage;  // width * height, 0 (none) to 255 (full)
};

// The horizontal extent, in display pixels from the box's left edge, of the glyph's
// advance: where the font's own metrics place the character inside its box of cells.
struct GlyphAdvance {
  double left;
  double width;
};

class GlyphCache {
 public:
  // Glyphs are rasterized for this scale; changing it empties the cache.
  void setScale(double scale);
  double scale() const { return scale_; }

  // The glyph of a character for a box of `cells` cells. A control character or a blank
  // gives an empty bitmap; a character the font lacks gives its missing-glyph box. Asking
  // for a glyph already made changes nothing, so threads may share the cache then.
  const GlyphBitmap& glyph(char32_t codePoint, int cells);
  GlyphAdvance advance(char32_t codePoint, int cells) const;
  size_t size() const { return glyphs_.size(); }

 private:
  double scale_ = 1.0;
  std::unordered_map<uint64_t, GlyphBitmap> glyphs_;
};

// Whether the embedded font has a glyph of its own for the character.
bool fontHasGlyph(char32_t codePoint);

}  // namespace zukei
