#include "printable_text.h"

#include "hex_byte.h"
#include "text_encoding.h"

namespace zukei {
namespace {

bool isControl(char32_t code) { return code < 0x20 || (code >= 0x7F && code < 0xA0); }

}  // namespace

std::string printableText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    char32_t code = 0;
    const size_t length = decodeUtf8(text, i, code);
    if (length > 0 && !isControl(code)) {
      out.append(text.substr(i, length));
      i += length;
      continue;
    }
    // A control character is escaped byte by byte, as an invalid sequence's first byte is.
    const size_t escaped = length > 0 ? length : 1;
    for (size_t k = i; k < i + escaped; ++k)
      appendHexByte(out, static_cast<unsigned char>(text[k]));
    i += escaped;
  }
  return out;
}

}  // namespace zukei
