/*
 * Holds the cells in one row-major array, where a full-width character is a head cell followed by
 * a continuation cell, and keeps such pairs whole through writes and erasures. write hands put the
 * characters that fit wholly in the row and skips the others, though they still move the position.
 * empty_ tells whether anything was put since the last clear, so erasing a row leaves it alone.
 */
#include "text_grid.h"

#include <algorithm>
#include <cstdint>

#include "text_encoding.h"

namespace zukei {

int TextGrid::write(int column, int row, const std::string& utf8, int colour, bool& changed) {
  changed = false;
  const bool rowShown = row >= 0 && row < kTextRows;
  int64_t position = column;
  for (const TextCharacter& character : splitText(utf8)) {
    const int64_t end = position + character.cells;
    if (rowShown && position >= 0 && end <= kTextColumns) {
      // The cells this character can alter: its own and one on either side.
      const auto rowStart = cells_.begin() + int64_t(row) * kTextColumns;
      const auto first = rowStart + std::max<int64_t>(0, position - 1);
      const auto last = rowStart + std::min<int64_t>(kTextColumns, end + 1);
      // Four cells are the most that can be needed: two for a full-width character and one
      // neighbour on either side.
      std::array<TextCell, 4> before{};
      std::copy(first, last, before.begin());
      put(int(position), row, character.codePoint, character.cells, colour);
      changed = changed || !std::equal(first, last, before.begin());
    }
    // A full-width character at column 83 would end at 85, so it is left out and the position
    // stops at 84, where nothing more fits.
    position = std::min<int64_t>(end, kTextColumns);
  }
  return int(position);
}

void TextGrid::put(int column, int row, char32_t codePoint, int cells, int colour) {
  // Cutting a full-width character in half removes all of it.
  if (at(column, row).continuation) at(column - 1, row) = TextCell{};
  const int last = column + cells - 1;
  // A continuation just past the new character has its head under the character's last cell, which
  // is about to be overwritten.
  if (last + 1 < kTextColumns && at(last + 1, row).continuation) at(last + 1, row) = TextCell{};
  at(column, row) = TextCell{codePoint, colour, false};
  if (cells == 2) at(column + 1, row) = TextCell{0, colour, true};
  empty_ = false;
}

TextCell TextGrid::cell(int column, int row) const {
  if (column < 0 || column >= kTextColumns || row < 0 || row >= kTextRows) return {};
  return cells_[size_t(row) * kTextColumns + size_t(column)];
}

bool TextGrid::clear() {
  const bool wasEmpty = empty_;
  cells_.fill(TextCell{});
  empty_ = true;
  return !wasEmpty;
}

bool TextGrid::eraseToEndOfRow(int column, int row) {
  if (row < 0 || row >= kTextRows || column >= kTextColumns) return false;
  column = std::max(column, 0);
  if (at(column, row).continuation) --column;
  bool changed = false;
  for (int c = column; c < kTextColumns; ++c) {
    if (!(at(c, row) == TextCell{})) {
      at(c, row) = TextCell{};
      changed = true;
    }
  }
  return changed;
}

}  // namespace zukei
