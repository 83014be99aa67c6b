#include "typed_keys.h"

#include <string_view>

#include "text_encoding.h"

namespace zukei {
namespace {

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
    char32_t code = 0;
    const size_t length = decodeUtf8(text, i, code);
    i += length == 0 ? 1 : length;  // a malformed sequence gives no key; go past its first byte
    if (length == 0) continue;
    const char32_t folded = foldFullWidth(code);
    if (folded < 0x20 || folded == 0x7F || (folded >= 0x80 && folded < 0xA0)) continue;
    keys.push_back(encodeUtf8(folded));
  }
  return keys;
}

}  // namespace zukei
