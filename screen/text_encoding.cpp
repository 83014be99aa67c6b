/*
 * Converts UTF-8 text into code points paired with the grid cells they take, and code points back
 * into bytes. splitText walks the text with decodeUtf8 and does not fail on bad input: where the
 * decoder returns 0, it puts in the replacement character and moves on by one byte. Nothing is
 * kept between calls.
 */
#include "text_encoding.h"

#include "screen.h"

namespace zukei {

int characterCells(char32_t codePoint) {
  const bool singleByte = codePoint <= 0x7F || codePoint == 0xA5 || codePoint == 0x203E ||
                          (codePoint >= 0xFF61 && codePoint <= 0xFF9F);
  return singleByte ? 1 : 2;
}

std::string encodeUtf8(char32_t code) {
  std::string out;
  if (code < 0x80) {
    out += char(code);
  } else if (code < 0x800) {
    out += char(0xC0 | (code >> 6));
    out += char(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    // Four bits, then six and six: U+3042 gives E3 81 82.
    out += char(0xE0 | (code >> 12));
    out += char(0x80 | ((code >> 6) & 0x3F));
    out += char(0x80 | (code & 0x3F));
  } else {
    out += char(0xF0 | (code >> 18));
    out += char(0x80 | ((code >> 12) & 0x3F));
    out += char(0x80 | ((code >> 6) & 0x3F));
    out += char(0x80 | (code & 0x3F));
  }
  return out;
}

// i must be below text.size(), as the lead byte is read unchecked. On a result of 0, codePoint
// keeps its old value.
size_t decodeUtf8(std::string_view text, size_t i, char32_t& codePoint) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) {
    codePoint = lead;
    return 1;
  }
  size_t length;
  char32_t value;
  char32_t minimum;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, value = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, value = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, value = lead & 0x07, minimum = 0x10000;
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  for (size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    value = (value << 6) | (byte(i + k) & 0x3F);
  }
  // C0 80 has the right shape but decodes to 0, below the two-byte minimum of 0x80, so it is
  // refused as overlong.
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  codePoint = value;
  return length;
}

std::vector<TextCharacter> splitText(const std::string& utf8) {
  std::vector<TextCharacter> characters;
  characters.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    char32_t codePoint = 0;
    size_t length = decodeUtf8(utf8, i, codePoint);
    if (length == 0) {
      // U+FFFD lies outside the one-byte ranges, so a bad byte takes two cells.
      codePoint = kReplacementCharacter;
      length = 1;
    }
    characters.push_back({codePoint, characterCells(codePoint)});
    i += length;
  }
  return characters;
}

int textColumns(const std::string& utf8) {
  int columns = 0;
  for (const TextCharacter& character : splitText(utf8)) columns += character.cells;
  return columns;
}

}  // namespace zukei
