// The keys a typed text gives, shared by every console that takes typed characters (the
// window's text events, the browser's key and composition events).
#pragma once

#include <string>
#include <vector>

namespace zukei {

// The keys a typed or committed text carries, one per character, in order. Full-width forms
// that a Japanese input method commits ("＋", "ａ", "３", the ideographic space, the long-vowel
// mark typed on the "-" key) become their ASCII characters; control characters and malformed
// UTF-8 are dropped. An input method may commit several characters at once.
std::vector<std::string> keysFromText(const char* utf8);

}  // namespace zukei
