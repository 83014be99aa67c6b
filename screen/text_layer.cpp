/*
 * Lays the text grid out in pixels and paints it, either together with a background colour or
 * blended over a finished picture. sync must run first and again after the grid or the scale
 * changes: it fills the tables from pixels to cells, the placed characters and the per-row counts
 * and boxes that the other methods read. Painting and hit tests go from a pixel to its cell, step
 * back to the head of a full-width character, and then look into that character's glyph.
 * changedBoxes compares two cell snapshots to find what has to be drawn again.
 */
#include "text_layer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "text_encoding.h"

namespace zukei {

namespace {

size_t cellIndex(int column, int row) { return size_t(row) * kTextColumns + size_t(column); }

// The first column of the character that holds the cell, and how many cells it takes; an
// empty cell is a box of its own.
void characterSpan(const TextLayer::Cells& cells, int column, int row, int& first, int& count) {
  first = column;
  if (cells[cellIndex(column, row)].continuation && column > 0) --first;
  const char32_t character = cells[cellIndex(first, row)].character;
  count = character == 0 ? 1 : characterCells(character);
}

}  // namespace

void TextLayer::sync(const TextGrid& grid, GlyphCache& glyphs) {
  const Cells& now = grid.cells();
  // A zero width marks a layer not laid out yet. A new scale moves the boxes and needs other
  // glyphs, so it lays out every cell again, even the unchanged ones.
  const bool newScale = glyphs.scale() != scale_ || width_ == 0;
  if (newScale) {
    scale_ = glyphs.scale();
    width_ = Screen::imageWidth(scale_);
    height_ = Screen::imageHeight(scale_);
    // The same box edges as drawGlyph gives a character: rounded from its cell's corner.
    for (int column = 0; column <= kTextColumns; ++column)
      cellLeft_[size_t(column)] = int(std::lround(column * cellWidthPixels(scale_)));
    for (int row = 0; row <= kTextRows; ++row)
      rowTop_[size_t(row)] = int(std::lround(row * rowHeightPixels(scale_)));
    // Pixels to the right of the last column's edge keep -1, which readers must test before using
    // the value as an index.
    columnOfPixel_.assign(size_t(std::max(width_, 0)), -1);
    for (int column = 0; column < kTextColumns; ++column)
      for (int x = std::max(cellLeft_[size_t(column)], 0);
           x < std::min(cellLeft_[size_t(column) + 1], width_); ++x)
        columnOfPixel_[size_t(x)] = int16_t(column);
    rowOfPixel_.assign(size_t(std::max(height_, 0)), -1);
    for (int row = 0; row < kTextRows; ++row)
      for (int y = std::max(rowTop_[size_t(row)], 0);
           y < std::min(rowTop_[size_t(row) + 1], height_); ++y)
        rowOfPixel_[size_t(y)] = int16_t(row);
  }
  for (int row = 0; row < kTextRows; ++row) {
    bool changed = newScale;
    for (int column = 0; column < kTextColumns; ++column) {
      const size_t i = cellIndex(column, row);
      if (!newScale && now[i] == cells_[i]) continue;
      cells_[i] = now[i];
      layOut(column, row, glyphs);
      changed = true;
    }
    // The united box cannot be shrunk when a character goes, so it is rebuilt from the whole row,
    // once its cells are laid out.
    if (changed) uniteRowBoxes(row);
  }
}

void TextLayer::uniteRowBoxes(int row) {
  PixelRect united{0, 0, 0, 0};
  for (int column = 0; column < kTextColumns; ++column) {
    const Character& character = byCell_[cellIndex(column, row)];
    if (character.glyph == nullptr) continue;
    const PixelRect& box = character.box;
    united = united.united(box);
  }
  rowBoxes_[size_t(row)] = united;
}

// Rebuilds one cell's entry from cells_, which must already hold the new cell. Continuation cells
// hold character 0, so they get no glyph; the head's box spans both cells.
void TextLayer::layOut(int column, int row, GlyphCache& glyphs) {
  Character& character = byCell_[cellIndex(column, row)];
  const bool had = character.glyph != nullptr;
  character = Character{};
  const TextCell& cell = cells_[cellIndex(column, row)];
  if (cell.character != 0) {
    const int cells = characterCells(cell.character);
    const double left = column * cellWidthPixels(scale_);
    const double top = row * rowHeightPixels(scale_);
    // Only the address is kept, so the cache must leave the glyph in place for as long as this
    // entry is used.
    character.glyph = &glyphs.glyph(cell.character, cells);
    character.box = {int(std::lround(left)), int(std::lround(top)),
                     int(std::lround(left + cells * cellWidthPixels(scale_))),
                     int(std::lround(top + rowHeightPixels(scale_)))};
    // The colour indexes the palette directly, so it must already be within 0 to 15.
    character.colour = palette()[size_t(cell.colour)];
  }
  // The counts move by the difference: +1 for a new character, -1 for one removed, 0 for one
  // replaced, so laying a cell out again does not count it twice.
  const int change = int(character.glyph != nullptr) - int(had);
  rowCharacters_[size_t(row)] += change;
  characters_ += change;
}

// x must be within the layer's width and row a valid text row. Either half of a full-width
// character gives the same entry, and an empty cell gives null.
const TextLayer::Character* TextLayer::characterAt(int x, int row) const {
  const int column = columnOfPixel_[size_t(x)];
  if (column < 0) return nullptr;
  int first = column;
  if (cells_[cellIndex(column, row)].continuation && column > 0) --first;
  const Character& character = byCell_[cellIndex(first, row)];
  return character.glyph != nullptr ? &character : nullptr;
}

// The glyph's bitmap is smaller than or offset from the box, so the pixel is shifted twice: with
// the box at 100 and glyph.left 2, x = 105 reads bitmap column 3. Outside the box or the bitmap
// the answer is 0.
int TextLayer::coverage(const Character& character, int x, int y) const {
  const PixelRect& box = character.box;
  if (x < box.left || x >= box.right || y < box.top || y >= box.bottom) return 0;
  const GlyphBitmap& glyph = *character.glyph;
  const int gx = x - box.left - glyph.left;
  const int gy = y - box.top - glyph.top;
  if (gx < 0 || gy < 0 || gx >= glyph.width || gy >= glyph.height) return 0;
  return glyph.coverage[size_t(gy) * size_t(glyph.width) + size_t(gx)];
}

// Writes background and text in one pass, so each pixel is stored once and the text needs no
// second blend. row points at the line's pixel 0, not at left; y and the span must lie within the
// layer, because the tables are read unchecked.
void TextLayer::paintSpan(uint8_t* row, const PixelFormat& format, int y, int left, int right,
                          Rgba colour) const {
  const uint32_t packed = format.pack(colour);
  const auto fill = [&](int from, int to) {
    if (from < to) fillPixels(row + size_t(from) * 4, size_t(to - from), packed);
  };
  const int textRow = rowOfPixel_[size_t(y)];
  if (textRow < 0 || rowCharacters_[size_t(textRow)] == 0) {
    fill(left, right);
    return;
  }
  int x = left;
  while (x < right) {
    const int column = columnOfPixel_[size_t(x)];
    if (column < 0) {
      fill(x, right);
      return;
    }
    // Goes cell by cell, so a full-width character is painted in two halves, both measured from
    // the same box.
    const int end = std::min(right, cellLeft_[size_t(column) + 1]);
    const Character* character = characterAt(x, textRow);
    if (character == nullptr || y < character->box.top || y >= character->box.bottom) {
      fill(x, end);
      x = end;
      continue;
    }
    // The glyph's row of ink within the box, over the plain colour.
    const PixelRect& box = character->box;
    const GlyphBitmap& glyph = *character->glyph;
    const int glyphRow = y - box.top - glyph.top;
    const int glyphLeft = box.left + glyph.left;
    // With no ink on this line both stay at end, so the first fill covers the whole cell and the
    // loop does not run. Otherwise, for a cell from 10 to 18 and a glyph 4 wide at 12, it fills 10
    // to 12, inks 12 to 16 and fills 16 to 18.
    int inkLeft = end, inkRight = end;
    if (glyphRow >= 0 && glyphRow < glyph.height) {
      inkLeft = std::clamp(std::max(glyphLeft, box.left), x, end);
      inkRight = std::clamp(std::min(glyphLeft + glyph.width, box.right), inkLeft, end);
    }
    fill(x, inkLeft);
    // A line above the glyph has a negative glyphRow; the clamp keeps the pointer from being
    // formed before the data.
    const uint8_t* coverage = glyph.coverage.data() + size_t(std::max(glyphRow, 0)) * size_t(glyph.width);
    const uint32_t ink = format.pack(character->colour);
    for (int px = inkLeft; px < inkRight; ++px) {
      const unsigned alpha = coverage[px - glyphLeft];
      uint32_t value = packed;
      // Full and zero coverage need no blending, which leaves the arithmetic to the glyph's soft
      // edges.
      if (alpha == 255) {
        value = ink;
      } else if (alpha != 0) {
        value = format.pack(blendColour(character->colour, alpha, colour));
      }
      std::memcpy(row + size_t(px) * 4, &value, 4);
    }
    fill(inkRight, end);
    x = end;
  }
}

bool TextLayer::rowHasText(int y) const {
  if (y < 0 || y >= height_) return false;
  // A box may reach a row past its own text row's by a pixel of rounding.
  for (int row = std::max(rowOfPixel_[size_t(y)] - 1, 0);
       row <= std::min(rowOfPixel_[size_t(y)] + 1, kTextRows - 1); ++row) {
    const PixelRect& box = rowBoxes_[size_t(row)];
    if (!box.empty() && y >= box.top && y < box.bottom) return true;
  }
  return false;
}

// Gives at most one part for each text row. A row's box runs from its first character to its last,
// so a part can include blank gaps between them.
std::vector<PixelRect> TextLayer::textParts(PixelRect rect) const {
  std::vector<PixelRect> parts;
  for (const PixelRect& box : rowBoxes_) {
    const PixelRect part = box.intersected(rect);
    if (!box.empty() && !part.empty()) parts.push_back(part);
  }
  return parts;
}

bool TextLayer::covers(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return false;
  const int textRow = rowOfPixel_[size_t(y)];
  if (textRow < 0 || rowCharacters_[size_t(textRow)] == 0) return false;
  const Character* character = characterAt(x, textRow);
  return character != nullptr && coverage(*character, x, y) != 0;
}

// Blends over what the canvas already holds, so calling it twice on the same pixels darkens or
// thickens soft edges. The clip confines a character to both its own box and rect.
void TextLayer::blendOver(Canvas& canvas, PixelRect rect) const {
  for (int row = 0; row < kTextRows; ++row) {
    if (rowCharacters_[size_t(row)] == 0) continue;
    for (int column = 0; column < kTextColumns; ++column) {
      const Character& character = byCell_[cellIndex(column, row)];
      if (character.glyph == nullptr) continue;
      const PixelRect& box = character.box;
      const PixelRect clip = box.intersected(rect);
      if (clip.empty()) continue;
      canvas.blendGlyph(*character.glyph, box.left, box.top, clip, character.colour);
    }
  }
}

// Both snapshots are measured with the edges of the last sync, so they must belong to that scale.
std::vector<PixelRect> TextLayer::changedBoxes(const Cells& before, const Cells& after) const {
  std::vector<PixelRect> boxes;
  for (int row = 0; row < kTextRows; ++row) {
    std::array<bool, kTextColumns> changed{};
    bool any = false;
    for (int column = 0; column < kTextColumns; ++column) {
      if (before[cellIndex(column, row)] == after[cellIndex(column, row)]) continue;
      any = true;
      // The old character's pixels must go and the new one's must appear, so both spans are
      // marked. Swapping one full-width character for another of the same colour changes just the
      // head cell, yet the span marks both columns.
      for (const Cells* cells : {&before, &after}) {
        int first = 0, count = 0;
        characterSpan(*cells, column, row, first, count);
        for (int c = first; c < std::min(first + count, kTextColumns); ++c)
          changed[size_t(c)] = true;
      }
    }
    if (!any) continue;
    for (int column = 0; column < kTextColumns;) {
      if (!changed[size_t(column)]) {
        ++column;
        continue;
      }
      // Neighbouring changed columns join into one box, so a rewritten word gives one box instead
      // of one for each letter.
      int end = column;
      while (end < kTextColumns && changed[size_t(end)]) ++end;
      // A pixel of margin: a glyph's box is rounded from its own corner, which may put its
      // edge a pixel off the next cell's.
      boxes.push_back({std::max(cellLeft_[size_t(column)] - 1, 0),
                       std::max(rowTop_[size_t(row)] - 1, 0),
                       std::min(cellLeft_[size_t(end)] + 1, width_),
                       std::min(rowTop_[size_t(row) + 1] + 1, height_)});
      column = end;
    }
  }
  return boxes;
}

}  // namespace zukei
