// Texts made safe for one line of a terminal: file names and tokens in messages.
#include "printable_text.h"

#include <gtest/gtest.h>

namespace zukei {
namespace {

TEST(PrintableText, EscapesEveryByteThatIsNotPrintableOrValidUtf8) {
  const struct {
    std::string text;
    std::string printed;
  } cases[] = {
      {"out/run.log", "out/run.log"},
      {"a \"quoted\" \\ name", "a \"quoted\" \\ name"},  // printable ASCII passes as it is
      {"図形.png", "図形.png"},
      {"line\nbreak", "line\\x0abreak"},
      {"\x1b[31mred", "\\x1b[31mred"},
      {"tab\there\r", "tab\\x09here\\x0d"},
      {"del\x7f", "del\\x7f"},
      {"\xc2\x9b" "2J", "\\xc2\\x9b2J"},         // a C1 control: valid UTF-8, still escaped
      {"\xc2\xa0", "\xc2\xa0"},                  // the first character after them passes
      {"\xff\xfe", "\\xff\\xfe"},                // never UTF-8
      {"\xe5\x9b", "\\xe5\\x9b"},                // cut short
      {"\xc0\xaf", "\\xc0\\xaf"},                // overlong
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},       // a surrogate
      {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},  // past U+10FFFF
      {"\xe5\x9b" "\xb3", "図"},                 // whole again
      {std::string("nul\0byte", 8), "nul\\x00byte"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(printableText(c.text), c.printed) << c.printed;
    EXPECT_EQ(printableText(c.printed), c.printed) << "twice: " << c.printed;
  }
}

}  // namespace
}  // namespace zukei
