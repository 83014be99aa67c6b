/*
 * Writes a text between double quotes byte by byte, escaping as it goes.
 */
#include "quoted_text.h"

#include "hex_byte.h"

namespace zukei {

void appendQuoted(std::string& out, std::string_view text) {
  out += '"';
  for (char c : text) {
    // Where char is signed, UTF-8 bytes are negative and would pass the test for below 0x20.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || byte == 0x7F) {
      appendHexByte(out, byte);
    } else {
      out += c;
    }
  }
  out += '"';
}

std::string quoted(std::string_view text) {
  std::string out;
  appendQuoted(out, text);
  return out;
}

}  // namespace zukei
