/*
 * Joins the characters of one row of screen cells into UTF-8 text and cuts the blanks off both
 * ends.
 */
#include "text_rows.h"

#include <string_view>

#include "text_encoding.h"

namespace zukei {

namespace {

// Blank at either end of a row: empty cells, spaces, ideographic spaces.
constexpr std::string_view kSpace = " ";
constexpr std::string_view kIdeographicSpace = "\u3000";

std::string_view trimmed(std::string_view text) {
  // Cuts one blank per pass, so mixed runs such as a space after an ideographic space go too; an
  // empty view matches no test and is returned.
  for (;;) {
    if (text.starts_with(kSpace)) {
      text.remove_prefix(kSpace.size());
    } else if (text.starts_with(kIdeographicSpace)) {
      text.remove_prefix(kIdeographicSpace.size());
    } else if (text.ends_with(kSpace)) {
      text.remove_suffix(kSpace.size());
    } else if (text.ends_with(kIdeographicSpace)) {
      text.remove_suffix(kIdeographicSpace.size());
    } else {
      return text;
    }
  }
}

}  // namespace

std::string textRow(const Screen& screen, int row) {
  std::string text;
  for (int column = 0; column < kTextColumns; ++column) {
    const TextCell cell = screen.cell(column, row);
    // An earlier cell has already given this character.
    if (cell.continuation) continue;
    text += cell.character == 0 ? std::string(kSpace) : encodeUtf8(cell.character);
  }
  return std::string(trimmed(text));
}

}  // namespace zukei
