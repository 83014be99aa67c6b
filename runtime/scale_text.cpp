#include "scale_text.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace zukei {

namespace {

// The nearest double to a plain decimal number, ties to even, as std::from_chars gives it.
// The page's C library would read it through strtod, whose long-double arithmetic costs the
// module 12 KB; the numbers here are short, so the exact ways are cheap: one rounded
// operation on exact doubles for up to 15 digits, long division on whole numbers beyond.
class Decimal {
 public:
  // A whole number in 32-bit words, least significant first.
  using Whole = std::vector<uint32_t>;

  // The number digits x 10^exponent (digits: decimal digits, no leading zero).
  static double value(std::string_view digits, int exponent) {
    if (digits.size() <= 15 && exponent >= -22 && exponent <= 22) {
      double whole = 0;
      for (const char digit : digits) whole = whole * 10 + (digit - '0');  // exact
      double power = 1;
      for (int i = 0; i < std::abs(exponent); ++i) power *= 10;  // exact up to 10^22
      return exponent < 0 ? whole / power : whole * power;
    }
    Whole numerator{0};
    for (const char digit : digits) multiplyAdd(numerator, 10, uint32_t(digit - '0'));
    Whole denominator{1};
    for (int i = 0; i < std::abs(exponent); ++i) multiplyAdd(exponent < 0 ? denominator : numerator, 10, 0);
    return quotient(numerator, denominator);
  }

 private:
  static void multiplyAdd(Whole& number, uint32_t factor, uint32_t add) {
    uint64_t carry = add;
    for (uint32_t& word : number) {
      carry += uint64_t(word) * factor;
      word = uint32_t(carry);
      carry >>= 32;
    }
    if (carry != 0) number.push_back(uint32_t(carry));
  }
  static int bits(const Whole& number) {
    for (size_t i = number.size(); i-- > 0;)
      if (number[i] != 0) return int(i * 32) + 32 - std::countl_zero(number[i]);
    return 0;
  }
  static Whole shifted(const Whole& number, int by) {  // number x 2^by, by >= 0
    Whole out(number.size() + size_t(by / 32) + 1, 0);
    for (size_t i = 0; i < number.size(); ++i) {
      const uint64_t moved = uint64_t(number[i]) << (by % 32);
      out[i + size_t(by / 32)] |= uint32_t(moved);
      out[i + size_t(by / 32) + 1] |= uint32_t(moved >> 32);
    }
    return out;
  }
  static bool atLeast(const Whole& a, const Whole& b) {
    for (size_t i = std::max(a.size(), b.size()); i-- > 0;) {
      const uint32_t x = i < a.size() ? a[i] : 0, y = i < b.size() ? b[i] : 0;
      if (x != y) return x > y;
    }
    return true;
  }
  static void subtract(Whole& a, const Whole& b) {  // a >= b
    int64_t borrow = 0;
    for (size_t i = 0; i < a.size(); ++i) {
      const int64_t difference = int64_t(a[i]) - (i < b.size() ? b[i] : 0) - borrow;
      borrow = difference < 0;
      a[i] = uint32_t(difference + (borrow << 32));
    }
  }

  // numerator / denominator (both above zero) rounded to the nearest double.
  static double quotient(const Whole& numerator, const Whole& denominator) {
    // q = floor(numerator x 2^shift / denominator) with 55 to 57 bits, and whether a
    // remainder is left: enough to round to 53 bits once.
    const int shift = 56 - bits(numerator) + bits(denominator);
    Whole rest = shift >= 0 ? shifted(numerator, shift) : numerator;
    const Whole divisor = shift >= 0 ? denominator : shifted(denominator, -shift);
    uint64_t q = 0;
    for (int bit = 57; bit >= 0; --bit) {
      const Whole part = shifted(divisor, bit);
      if (atLeast(rest, part)) {
        subtract(rest, part);
        q |= uint64_t(1) << bit;
      }
    }
    const bool sticky = bits(rest) != 0;
    // The value is q x 2^-shift; its last kept bit is at 2^lowest: 53 bits, or fewer
    // below the normal range.
    const int lowest = std::max(64 - std::countl_zero(q) - 53 - shift, -1074);
    const int drop = lowest + shift;  // bits of q below the last kept one (at least 2)
    if (drop >= 64) return 0;
    uint64_t kept = q >> drop;
    const uint64_t dropped = q & ((uint64_t(1) << drop) - 1);
    const uint64_t half = uint64_t(1) << (drop - 1);
    if (dropped > half || (dropped == half && (sticky || (kept & 1) != 0))) ++kept;
    return std::ldexp(double(kept), lowest);  // exact, or infinite past the largest
  }
};

}  // namespace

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
  // The significant digits and the power of ten after them.
  std::string significant;
  long long exponent = 0;
  bool afterPoint = false;
  for (const char c : text) {
    if (c == '.') {
      afterPoint = true;
      continue;
    }
    if (afterPoint) --exponent;
    if (significant.empty() && c == '0') continue;
    significant += c;
  }
  size_t end = significant.size();
  while (end > 0 && significant[end - 1] == '0') --end;
  exponent += (long long)(significant.size() - end);
  significant.resize(end);
  // Past kKeptDigits, only whether anything nonzero follows can change the rounding (a
  // halfway point between two doubles has at most 767 significant digits), so the rest
  // becomes one sticky digit and a long text costs no more than a short one.
  constexpr size_t kKeptDigits = 800;
  if (significant.size() > kKeptDigits) {
    exponent += (long long)(significant.size() - kKeptDigits) - 1;
    significant.resize(kKeptDigits);
    significant += '1';  // the last digit was not 0, so something nonzero was cut
  }
  if (significant.empty()) {
    scale = 0;
    return true;
  }
  // Far beyond the range of doubles either way (as std::from_chars, out of range).
  if (exponent + (long long)significant.size() > 310 ||
      exponent + (long long)significant.size() < -330)
    return false;
  const double value = Decimal::value(significant, int(exponent));
  if (!std::isfinite(value) || value == 0) return false;
  scale = value;
  return true;
}

}  // namespace zukei
