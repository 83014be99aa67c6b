// Text that is safe to print on a terminal line: a message that names a file or shows a
// script's token stays one line of valid UTF-8, whatever bytes the name or token holds.
#pragma once

#include <string>
#include <string_view>

namespace zukei {

// The text with every byte written `\xHH` (lower-case hex) that is not printable ASCII or
// part of a valid UTF-8 character; control characters (C0, DEL and C1) are written so too.
// Text made of printable characters passes unchanged, so applying it twice changes nothing.
// Unlike appendQuoted (the call log's texts, byte for byte), it does not quote, and it
// escapes what a terminal could misread: invalid UTF-8 and C1 controls.
std::string printableText(std::string_view text);

}  // namespace zukei
