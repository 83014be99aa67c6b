// Text chunks of a PNG file: an international text chunk (iTXt), compressed, that zukei
// writes into every picture it saves (the page's too), and a careful reader for it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zukei {

// One text of a PNG: keyword (1 to 79 printable Latin-1 characters) and its UTF-8 text.
struct PngText {
  std::string keyword;
  std::string text;
};

// Appends the text as a compressed iTXt chunk to the PNG bytes in out; false if the keyword
// is not one a PNG allows or compressing fails.
bool appendPngText(const PngText& text, std::vector<unsigned char>& out);

enum class PngTextFound {
  Found,    // text holds the chunk's text
  NotPng,   // the bytes do not start with a PNG signature
  Missing,  // a whole PNG, but no text chunk with that keyword
  Damaged,  // cut short, a checksum that does not match, a chunk that cannot be read
};

// Looks through the PNG in bytes for the iTXt chunk with the keyword and gives its text,
// decompressed. Every chunk's length and checksum is checked up to the one found; a text
// that would grow beyond maxText bytes is Damaged too. problem says what was wrong.
PngTextFound readPngText(std::string_view bytes, std::string_view keyword, size_t maxText,
                         std::string& text, std::string& problem);

// Whether the bytes start as a PNG file does.
bool looksLikePng(std::string_view bytes);

}  // namespace zukei
