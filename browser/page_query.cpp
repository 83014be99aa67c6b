#include "page_query.h"

#include <string>

#include "scale_text.h"
#include "screen.h"

namespace zukei {
namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A query component with "+" and %HH decoded; a "%" without two hex digits stays as it is.
std::string decoded(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      out += ' ';
    } else if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
               hexValue(text[i + 2]) >= 0) {
      out += char(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

double fixedScaleFromQuery(std::string_view query) {
  if (query.starts_with('?')) query.remove_prefix(1);
  while (!query.empty()) {
    const size_t cut = query.find('&');
    const std::string_view pair = query.substr(0, cut);
    query = cut == std::string_view::npos ? std::string_view() : query.substr(cut + 1);
    const size_t equals = pair.find('=');
    if (decoded(pair.substr(0, equals)) != "scale") continue;
    const std::string value =
        equals == std::string_view::npos ? std::string() : decoded(pair.substr(equals + 1));
    double scale = 0;
    return parseScaleText(value, scale) && isComposableScale(scale) ? scale : 0;
  }
  return 0;
}

}  // namespace zukei
