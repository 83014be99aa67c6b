// The text plane: 84 x 25 cells, each empty or holding a character and its colour.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "screen_types.h"

namespace zukei {

class TextGrid {
 public:
  // Writes the text from (column, row), as Screen::text describes; returns the column
  // after it and sets changed when any cell now differs.
  int write(int column, int row, const std::string& utf8, int colour, bool& changed);
  TextCell cell(int column, int row) const;
  bool empty() const { return empty_; }
  // Returns whether anything was written since the last clear.
  bool clear();
  // Empties the cells from column to the end of the row (a full-width character cut in
  // half goes whole); returns whether any cell changed.
  bool eraseToEndOfRow(int column, int row);

 private:
  // Puts one character at (column, row) taking `cells` cells, which must fit the row; a
  // full-width character that it cuts in half is removed whole.
  void put(int column, int row, char32_t codePoint, int cells, int colour);
  TextCell& at(int column, int row) { return cells_[size_t(row) * kTextColumns + size_t(column)]; }

  std::array<TextCell, size_t(kTextColumns) * kTextRows> cells_{};
  bool empty_ = true;
};

}  // namespace zukei
