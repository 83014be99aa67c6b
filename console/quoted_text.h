// Texts written in double quotes, the way the call log and error messages show them.
#pragma once

#include <string>
#include <string_view>

namespace zukei {

// Appends "text" with `"` and `\` written `\"` and `\\`, and every byte below 0x20 and the
// byte 0x7F written `\xHH` (lower-case hex). Other bytes, UTF-8 included, pass unchanged.
// Unlike printableText (messages on a terminal), it keeps every other byte as it is, valid
// UTF-8 or not, so that a log line shows exactly the bytes the lesson passed.
void appendQuoted(std::string& out, std::string_view text);

std::string quoted(std::string_view text);

}  // namespace zukei
