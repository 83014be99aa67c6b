// Feeds arbitrary bytes to the UTF-8 splitting of the text grid and to the escaping of
// messages. Beyond not crashing: a sequence is decoded exactly when it is well formed by
// the table of well-formed byte sequences in the Unicode standard (checked here on its
// own), every other byte becomes one U+FFFD, and an escaped message is valid UTF-8 with no
// control character, unchanged when escaped again and equal to the text when the text was
// printable already.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "printable_text.h"
#include "text_encoding.h"

namespace {

// The length of the well-formed sequence at text[i], or 0: Unicode's table 3-7.
size_t wellFormedLength(std::string_view text, size_t i) {
  const auto at = [&](size_t k) { return k < text.size() ? uint8_t(text[k]) : 0x100; };
  const auto in = [](unsigned byte, unsigned low, unsigned high) {
    return byte >= low && byte <= high;
  };
  const unsigned b0 = at(i), b1 = at(i + 1), b2 = at(i + 2), b3 = at(i + 3);
  if (b0 <= 0x7F) return 1;
  if (in(b0, 0xC2, 0xDF)) return in(b1, 0x80, 0xBF) ? 2 : 0;
  const unsigned low1 = b0 == 0xE0 ? 0xA0 : b0 == 0xF0 ? 0x90 : 0x80;
  const unsigned high1 = b0 == 0xED ? 0x9F : b0 == 0xF4 ? 0x8F : 0xBF;
  if (in(b0, 0xE0, 0xEF)) return in(b1, low1, high1) && in(b2, 0x80, 0xBF) ? 3 : 0;
  if (in(b0, 0xF0, 0xF4))
    return in(b1, low1, high1) && in(b2, 0x80, 0xBF) && in(b3, 0x80, 0xBF) ? 4 : 0;
  return 0;
}

bool printable(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const size_t length = wellFormedLength(text, i);
    if (length == 0) return false;
    char32_t code = 0;
    zukei::decodeUtf8(text, i, code);
    if (code < 0x20 || (code >= 0x7F && code < 0xA0)) return false;
    i += length;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::vector<zukei::TextCharacter> characters = zukei::splitText(text);
  size_t next = 0;
  for (size_t i = 0; i < text.size(); ++next) {
    if (next >= characters.size()) std::abort();
    const zukei::TextCharacter& character = characters[next];
    if (character.cells != zukei::characterCells(character.codePoint)) std::abort();
    if (character.cells != 1 && character.cells != 2) std::abort();
    char32_t code = 0;
    const size_t length = zukei::decodeUtf8(text, i, code);
    if (length != wellFormedLength(text, i)) std::abort();
    if (length == 0) {
      if (character.codePoint != zukei::kReplacementCharacter) std::abort();
      i += 1;
    } else {
      if (character.codePoint != code) std::abort();
      i += length;
    }
  }
  if (next != characters.size()) std::abort();

  const std::string escaped = zukei::printableText(text);
  if (!printable(escaped) || zukei::printableText(escaped) != escaped) std::abort();
  if (printable(text) && escaped != text) std::abort();
  return 0;
}
