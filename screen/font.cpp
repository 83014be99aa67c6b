#include "font.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>

#include "font_data.h"

namespace zukei {

namespace {

struct EmbeddedFont {
  stbtt_fontinfo info{};
  bool ready = false;
  int ascent = 0;
  int descent = 0;

  EmbeddedFont() {
    ready =
        stbtt_InitFont(&info, kEmbeddedFont, stbtt_GetFontOffsetForIndex(kEmbeddedFont, 0)) != 0;
    if (ready) {
      int lineGap = 0;
      stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
      ready = ascent > descent;
    }
  }
};

const EmbeddedFont& embeddedFont() {
  static const EmbeddedFont font;
  return font;
}

bool isControl(char32_t codePoint) { return codePoint < 0x20 || codePoint == 0x7F; }

// Font units to pixels: a full-width glyph (one em across) fills two cells, and the
// font's height fits the row.
float fontScale(const EmbeddedFont& font, double scale) {
  const float acrossTwoCells =
      stbtt_ScaleForMappingEmToPixels(&font.info, float(2 * cellWidthPixels(scale)));
  const float withinRow = stbtt_ScaleForPixelHeight(&font.info, float(rowHeightPixels(scale)));
  return std::min(acrossTwoCells, withinRow);
}

}  // namespace

bool fontHasGlyph(char32_t codePoint) {
  const EmbeddedFont& font = embeddedFont();
  return font.ready && stbtt_FindGlyphIndex(&font.info, int(codePoint)) != 0;
}

void GlyphCache::setScale(double scale) {
  if (scale == scale_) return;
  scale_ = scale;
  glyphs_.clear();
}

GlyphAdvance GlyphCache::advance(char32_t codePoint, int cells) const {
  const EmbeddedFont& font = embeddedFont();
  const double boxWidth = cells * cellWidthPixels(scale_);
  if (!font.ready) return {0, boxWidth};
  int advanceWidth = 0;
  int leftBearing = 0;
  stbtt_GetGlyphHMetrics(&font.info, stbtt_FindGlyphIndex(&font.info, int(codePoint)),
                         &advanceWidth, &leftBearing);
  const double width = advanceWidth * double(fontScale(font, scale_));
  return {(boxWidth - width) / 2, width};
}

const GlyphBitmap& GlyphCache::glyph(char32_t codePoint, int cells) {
  const EmbeddedFont& font = embeddedFont();
  const int glyphIndex =
      font.ready && !isControl(codePoint) ? stbtt_FindGlyphIndex(&font.info, int(codePoint)) : -1;
  const uint64_t key = (uint64_t(uint32_t(glyphIndex)) << 2) | uint64_t(cells & 3);
  // A glyph already made is only looked up: threads may share a cache that holds theirs.
  if (const auto found = glyphs_.find(key); found != glyphs_.end()) return found->second;
  auto [place, inserted] = glyphs_.try_emplace(key);
  GlyphBitmap& bitmap = place->second;
  if (!inserted || glyphIndex < 0) return bitmap;

  // Where the glyph's origin falls in its box, split into whole pixels and the fraction
  // that stb_truetype renders as a sub-pixel shift.
  const float scale = fontScale(font, scale_);
  const double originX = advance(codePoint, cells).left;
  const double baseline =
      (rowHeightPixels(scale_) - (font.ascent - font.descent) * scale) / 2 + font.ascent * scale;
  const double wholeX = std::floor(originX);
  const double wholeY = std::floor(baseline);
  const float shiftX = float(originX - wholeX);
  const float shiftY = float(baseline - wholeY);

  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_GetGlyphBitmapBoxSubpixel(&font.info, glyphIndex, scale, scale, shiftX, shiftY, &x0, &y0,
                                  &x1, &y1);
  if (x1 <= x0 || y1 <= y0) return bitmap;  // a blank such as a space
  bitmap.left = int(wholeX) + x0;
  bitmap.top = int(wholeY) + y0;
  bitmap.width = x1 - x0;
  bitmap.height = y1 - y0;
  bitmap.coverage.assign(size_t(bitmap.width) * size_t(bitmap.height), 0);
  stbtt_MakeGlyphBitmapSubpixel(&font.info, bitmap.coverage.data(), bitmap.width, bitmap.height,
                                bitmap.width, scale, scale, shiftX, shiftY, glyphIndex);
  return bitmap;
}

}  // namespace zukei
