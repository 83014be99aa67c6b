// A byte written `\xHH` (lower-case hex): how the call log's quoting and the messages on
// standard error show a byte they do not pass on as it is.
#pragma once

#include <string>

namespace zukei {

inline void appendHexByte(std::string& out, unsigned char byte) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += "\\x";
  out += kHex[byte >> 4];
  out += kHex[byte & 0xF];
}

}  // namespace zukei
