// UTF-8 texts as the text grid sees them: characters and the cells each one takes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zukei {

constexpr char32_t kReplacementCharacter = 0xFFFD;

struct TextCharacter {
  char32_t codePoint;
  int cells;  // its Shift-JIS byte count: 1 or 2
};

// Cells a character takes: 1 for what Shift-JIS encodes in one byte (ASCII, the yen sign,
// the overline, half-width katakana), 2 for everything else.
int characterCells(char32_t codePoint);

// Decodes the sequence at text[i]: its length, or 0 if it is not valid UTF-8 (overlong
// forms, surrogates and values past U+10FFFF included).
size_t decodeUtf8(std::string_view text, size_t i, char32_t& codePoint);

// The UTF-8 bytes of one code point.
std::string encodeUtf8(char32_t codePoint);

// Decodes UTF-8; each byte that does not start a valid sequence becomes U+FFFD.
std::vector<TextCharacter> splitText(const std::string& utf8);

}  // namespace zukei
