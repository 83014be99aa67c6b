// A scale's text read to the nearest double, as std::from_chars reads it: the plain
// numbers the command line and the page's address use, and long or extreme ones whose
// rounding needs more than one operation (halfway cases among them).
#include "scale_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <random>
#include <string>
#include <system_error>

namespace zukei {
namespace {

// std::from_chars's reading of a plain decimal, or nothing (false) where it gives an error.
bool reference(const std::string& text, double& value) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value,
                                         std::chars_format::fixed);
  return ec == std::errc() && end == text.data() + text.size();
}

void expectAsFromChars(const std::string& text) {
  double expected = -1, read = -1;
  const bool ok = reference(text, expected);
  ASSERT_EQ(parseScaleText(text, read), ok) << text;
  if (ok) {
    EXPECT_EQ(read, expected) << text;
  }
}

TEST(ScaleText, ReadsAsFromChars) {
  for (const char* text : {
           "2", "1.5", "0.25", "12", "4.86", "0", "0.0", "000", ".5", "5.", "007.50", "3.14159",
           "0.1", "0.3", "1.0000000000000002", "1.00000000000000011", "9007199254740993",
           "9007199254740992.5", "123456789012345678901234567890",
           // Halfway between two doubles near 2.5 and 1, and a hair either side of it.
           "2.50000000000000022204460492503130808472633361816406250",
           "2.500000000000000222044604925031308084726333618164062500001",
           "2.500000000000000222044604925031308084726333618164062499999",
           "1.00000000000000011102230246251565404236316680908203125",
           "1.000000000000000111022302462515654042363166809082031250000001",
           "0.000000000000000000000000000000000000000000001",
           "179769313486231570814527423731704356798070567525844996598917476803157260780028538760"
           "589558632766878171540458953514382464234321326889464182768467546703537516986049910576"
           "551282076245490090389328944075868508455133942304583236903222948165808559332123348274"
           "797826204144723168738177180919299881250404026184124858368",
       })
    expectAsFromChars(text);
}

TEST(ScaleText, ReadsLongAndExtremeNumbersAsFromChars) {
  std::mt19937 random(22);
  std::uniform_int_distribution<int> digit(0, 9), length(1, 40), zeros(0, 340), pick(0, 3);
  for (int i = 0; i < 20000; ++i) {
    std::string text;
    const int kind = pick(random);
    if (kind == 1) text = "0." + std::string(size_t(zeros(random)), '0');  // tiny
    for (int n = length(random); n > 0; --n) text += char('0' + digit(random));
    if (kind == 2) text += std::string(size_t(zeros(random)), '0');  // huge
    if (kind == 0 || kind == 3) text.insert(size_t(std::uniform_int_distribution<size_t>(0, text.size())(random)), ".");
    expectAsFromChars(text);
  }
}

// Texts far longer than any double's digits: halfway cases decided by a digit thousands of
// places on, and a text of a million digits, read as quickly as a short one.
TEST(ScaleText, ReadsVeryLongTextsAsFromChars) {
  const std::string halfway = "2.50000000000000022204460492503130808472633361816406250";
  for (const std::string& text : {
           halfway + std::string(5000, '0'), halfway + std::string(5000, '0') + "1",
           "2.500000000000000222044604925031308084726333618164062499" + std::string(5000, '9'),
           "0." + std::string(300, '0') + std::string(3000, '7'),
           std::string(250, '4') + "." + std::string(4000, '3'),
           "3." + std::string(1000000, '1'),
       })
    expectAsFromChars(text);
}

TEST(ScaleText, RefusesAnythingButAPlainNumber) {
  double scale = 7;
  for (const char* text : {"", ".", "1..5", "1.5.", "-1", "+2", "1e3", " 2", "2 ", "0x10", "inf",
                           "nan", "２", "1,5"}) {
    EXPECT_FALSE(parseScaleText(text, scale)) << text;
    EXPECT_EQ(scale, 7) << text;
  }
}

}  // namespace
}  // namespace zukei
