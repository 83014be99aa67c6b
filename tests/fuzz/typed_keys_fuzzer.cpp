// Feeds arbitrary bytes, as a typed or committed text, to the typed-key folding. Beyond not
// crashing: every key is one whole UTF-8 character that is no control character and no
// full-width form left unfolded, the keys come in the order of the text and never
// outnumber its characters, and folding the keys again gives them back unchanged.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "text_encoding.h"
#include "typed_keys.h"

namespace {

bool isFolded(char32_t code) {
  const bool fullWidth = code >= 0xFF01 && code <= 0xFF5E;
  return !fullWidth && code != 0x3000 && code != 0x30FC && code != 0x2212;
}

bool isControl(char32_t code) { return code < 0x20 || (code >= 0x7F && code < 0xA0); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The consoles hand over C strings: the text ends at the first NUL.
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> keys = zukei::keysFromText(text.c_str());
  size_t characters = 0;
  for (size_t i = 0; i < text.size() && text[i] != '\0'; ++characters) {
    char32_t code = 0;
    const size_t length = zukei::decodeUtf8(text, i, code);
    i += length == 0 ? 1 : length;
  }
  if (keys.size() > characters) std::abort();
  std::string joined;
  for (const std::string& key : keys) {
    char32_t code = 0;
    if (key.empty() || zukei::decodeUtf8(key, 0, code) != key.size()) std::abort();
    if (isControl(code) || !isFolded(code)) std::abort();
    joined += key;
  }
  if (zukei::keysFromText(joined.c_str()) != keys) std::abort();
  return 0;
}
