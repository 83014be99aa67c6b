#include "typed_keys.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace zukei {
namespace {

// Decodes one UTF-8 character at text[i], advancing i; nullopt for a malformed sequence
// (then i has moved past its first byte).
std::optional<char32_t> decodeUtf8(const std::string_view text, size_t& i) {
  const auto lead = static_cast<unsigned char>(text[i++]);
  if (lead < 0x80) return lead;
  int length = 0;
  char32_t code = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 1;
    code = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 2;
    code = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 3;
    code = lead & 0x07;
  } else {
    return std::nullopt;
  }
  for (int k = 0; k < length; ++k) {
    if (i >= text.size()) return std::nullopt;
    const auto next = static_cast<unsigned char>(text[i]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    code = (code << 6) | (next & 0x3F);
    ++i;
  }
  static constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
  if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
    return std::nullopt;
  }
  return code;
}

std::string encodeUtf8(char32_t code) {
  std::string out;
  if (code < 0x80) {
    out += char(code);
  } else if (code < 0x800) {
    out += char(0xC0 | (code >> 6));
    out += char(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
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

// What a Japanese input method commits for a key of the main block, in its ASCII form.
char32_t foldFullWidth(char32_t code) {
  if (code >= 0xFF01 && code <= 0xFF5E) return code - 0xFF01 + 0x21;  // "！" .. "～"
  switch (code) {
    case 0x3000: return U' ';  // ideographic space
    case 0x30FC: return U'-';  // "ー": the "-" key in kana input
    case 0x2212: return U'-';  // "−" minus sign
    default: return code;
  }
}

}  // namespace

std::vector<std::string> keysFromText(const char* utf8) {
  std::vector<std::string> keys;
  if (utf8 == nullptr) return keys;
  const std::string_view text(utf8);
  size_t i = 0;
  while (i < text.size()) {
    const auto code = decodeUtf8(text, i);
    if (!code) continue;
    const char32_t folded = foldFullWidth(*code);
    if (folded < 0x20 || folded == 0x7F || (folded >= 0x80 && folded < 0xA0)) continue;
    keys.push_back(encodeUtf8(folded));
  }
  return keys;
}

}  // namespace zukei
