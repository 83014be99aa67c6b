#include "scale_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <version>

namespace zukei {

bool parseScaleText(std::string_view text, double& scale) {
  // Digits, then at most one "." with digits after it or before it.
  size_t digits = 0;
  size_t points = 0;
  for (const char c : text) {
    if (c >= '0' && c <= '9')
      ++digits;
    else if (c == '.')
      ++points;
    else
      return false;
  }
  if (digits == 0 || points > 1) return false;
  double value = 0;
#if defined(__cpp_lib_to_chars)
  const char* last = text.data() + text.size();
  const auto [end, ec] = std::from_chars(text.data(), last, value, std::chars_format::fixed);
  if (ec != std::errc() || end != last) return false;
#else
  // The web build's library has no from_chars for reals; strtod reads the same digits in the
  // C locale, which the page never changes.
  const std::string copy(text);
  value = std::strtod(copy.c_str(), nullptr);
#endif
  if (!std::isfinite(value)) return false;
  scale = value;
  return true;
}

}  // namespace zukei
