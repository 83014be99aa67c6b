// The text plane laid out at one scale: for every character, its glyph and the pixel box
// it is clipped to. It changes only where a cell changes, so a frame blends just the text
// inside the region it draws, and a shape drawn under the text can be painted with the text
// already over it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "font.h"
#include "raster.h"
#include "screen.h"
#include "text_grid.h"

namespace zukei {

class TextLayer {
 public:
  // Lays out the grid's characters at the glyph cache's scale for an image of that scale,
  // again only for the cells that changed since the last call (all of them at a new scale).
  void sync(const TextGrid& grid, GlyphCache& glyphs);
  bool empty() const { return characters_ == 0; }

  // Paints pixels left..right-1 of row y (which lie in the image) in colour with the text's
  // glyphs blended over it.
  void paintSpan(uint8_t* row, const PixelFormat& format, int y, int left, int right,
                 Rgba colour) const;
  // Whether a glyph covers pixel (x, y) at all.
  bool covers(int x, int y) const;
  // Whether any character's box reaches into pixel row y.
  bool rowHasText(int y) const;
  // The parts of rect inside the boxes of characters: per text row, rect cut to the span
  // from its first character's box to its last's.
  std::vector<PixelRect> textParts(PixelRect rect) const;
  // Blends the glyphs over the pixels of the canvas inside rect.
  void blendOver(Canvas& canvas, PixelRect rect) const;

  // The pixels whose text differs between two states of the grid's cells, as one rectangle
  // per run of changed cells in a row (a character's whole box counts when any of its cells
  // changed).
  using Cells = std::array<TextCell, size_t(kTextColumns) * kTextRows>;
  std::vector<PixelRect> changedBoxes(const Cells& before, const Cells& after) const;
  const Cells& cells() const { return cells_; }

 private:
  struct Character {
    const GlyphBitmap* glyph = nullptr;  // null: the cell starts no character
    PixelRect box{0, 0, 0, 0};
    Rgba colour{0, 0, 0, 0};
  };

  void layOut(int column, int row, GlyphCache& glyphs);
  void uniteRowBoxes(int row);
  // The character whose box holds pixel column x of text row `row`, or null.
  const Character* characterAt(int x, int row) const;
  int coverage(const Character& character, int x, int y) const;

  double scale_ = 0;
  int width_ = 0;
  int height_ = 0;
  Cells cells_{};  // as laid out
  std::array<Character, size_t(kTextColumns) * kTextRows> byCell_{};
  std::array<int, kTextRows> rowCharacters_{};  // characters starting in each row
  std::array<PixelRect, kTextRows> rowBoxes_{};  // the union of each row's character boxes
  int characters_ = 0;
  std::array<int, kTextColumns + 1> cellLeft_{};  // first pixel column of each cell
  std::array<int, kTextRows + 1> rowTop_{};       // first pixel row of each text row
  std::vector<int16_t> columnOfPixel_;  // the cell column of each pixel column, -1 past the last
  std::vector<int16_t> rowOfPixel_;     // the text row of each pixel row, -1 past the last
};

}  // namespace zukei
