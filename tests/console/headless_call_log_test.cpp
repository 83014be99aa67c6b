/*
 * Checks the text that LoggingConsole writes for the console operations passed through it. Each
 * console test wraps a QuietConsole, which supplies fixed answers and can record or throw through
 * its before hook, and compares the stream with the expected lines. The log is read only after the
 * LoggingConsole has been destroyed or flushed, because it may hold lines back until then. Two
 * tests call appendLogWord directly to pin down how texts and floats are written.
 */
#include "call_log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <sstream>

#include "headless_test_consoles.h"

namespace zukei {
namespace {

using testing::QuietConsole;

// A call and the line it must leave, without the line's newline.
struct LineCase {
  const char* line;
  std::function<void(Console&)> call;
};

// Logged in the order 13, 4, the four flags, 15, then x, y and z of each point. The fractions show
// the float's own digits: 1e-3f comes out as 0.00100000005.
ConnectBlock squareBlock() {
  ConnectBlock block;
  block.listWords = 13;
  block.pointCount = 4;
  block.flags = {-1, 0, 0, -1};
  block.colour = 15;
  block.points = {ConnectPoint{70.5f, 300, 0}, ConnectPoint{124.288635f, 350, 0},
                  ConnectPoint{200, 400.25f, 0}, ConnectPoint{1e-3f, 0, 0}};
  return block;
}

// A line is the operation's name and its arguments, separated by spaces; input operations add " =
// " and the answer they got.
TEST(CallLog, OneLinePerOperation) {
  const LineCase cases[] = {
      {"PsWINDOW1 0 0 0 0 0 639 399", [](Console& c) { c.PsWINDOW1(0, 0, 0, 0, 0, 639, 399); }},
      {"PsCOLOR 0 7 0 7 0 15", [](Console& c) { c.PsCOLOR(0, 7, 0, 7, 0, 15); }},
      {"PsCLS 0 0", [](Console& c) { c.PsCLS(0, 0); }},
      {"PsLOCATE 0 12 3 0 3", [](Console& c) { c.PsLOCATE(0, 12, 3, 0, 3); }},
      {"PsPRINTs 0", [](Console& c) { c.PsPRINTs(0); }},
      {"PbFldConst \"Ａ\"", [](Console& c) { c.PbFldConst("Ａ"); }},
      {"PsPRINT5 2", [](Console& c) { c.PsPRINT5(2); }},
      {"PsPRINTend", [](Console& c) { c.PsPRINTend(); }},
      {"PsLINE 0 0 0 70 0 639 399 0 0 2 0 0 7",
       [](Console& c) { c.PsLINE(0, 0, 0, 70, 0, 639, 399, 0, 0, 2, 0, 0, 7); }},
      {"PsLINE 0 0 350 124.288635 0 -0.5 1e+10 0 15 0 0 -1 7",
       [](Console& c) { c.PsLINE(0, 0, 350, 124.288635f, 0, -0.5f, 1e10f, 0, 15, 0, 0, -1, 7); }},
      {"PsCIRCLE 0 0 200 179.800003 8 3 1 0 0 1 0 0 1",
       [](Console& c) { c.PsCIRCLE(0, 0, 200, 179.8f, 8, 3, 1.0f, 0, 0, 1, 0, 0, 1); }},
      {"PsSYMBOL40 0 0 345 60.5 1 1 15 0 0 1",
       [](Console& c) { c.PsSYMBOL40(0, 0, 345, 60.5f, 1, 1, 15, 0, 0, 1); }},
      {"PsCONNECT 13 4 -1 0 0 -1 15 70.5 300 0 124.288635 350 0 200 400.25 0 0.00100000005 0 "
       "0 0",
       [](Console& c) { c.PsCONNECT(squareBlock()); }},
      {"PfINKEY24 0 = \"\\x1c\"",
       [](Console& c) { c.PfINKEY24(0); }},
      {"PfINPUT241 0 1 = \"\\x1c\"", [](Console& c) { c.PfINPUT241(0, 1); }},
      {"PfMOUSE1 0 1 = 28", [](Console& c) { c.PfMOUSE1(0, 1); }},
      {"PfMOUSE2 0 2 0 = 28", [](Console& c) { c.PfMOUSE2(0, 2, 0); }},
      {"PsEND 0", [](Console& c) { c.PsEND(0); }},
      {"PbSetCurLineDbg 341", [](Console& c) { c.PbSetCurLineDbg(341); }},
      {"PbSetMcbMain \"ZUKEI\"", [](Console& c) { c.PbSetMcbMain({"ZUKEI", nullptr, {}}); }},
      {"PbSetMcb \"ZUKEI\"", [](Console& c) { c.PbSetMcb({"ZUKEI", nullptr, {}}); }},
  };
  // A fresh console and stream for each case, so that the comparison also fails if a call writes a
  // second line. Key and mouse answers differ in form: the text is logged as "\x1c", the number as
  // 28.
  for (const LineCase& c : cases) {
    QuietConsole inner;
    inner.key = "\x1c";
    inner.mouse = 28;
    std::ostringstream out;
    {
      LoggingConsole logging(inner, out);
      c.call(logging);
    }
    EXPECT_EQ(out.str(), std::string(c.line) + "\n");
  }
}

// These calls must still reach the inner console, which the recorded names prove; only their lines
// are left out.
TEST(CallLog, TraceAndCharacterServicesLeaveNoLine) {
  QuietConsole inner;
  std::vector<std::string> forwarded;
  inner.before = [&](const char* operation) { forwarded.push_back(operation); };
  std::ostringstream out;
  LoggingConsole logging(inner, out);
  logging.PbCheckTrapMsg();
  EXPECT_EQ(logging.PfCHR24(1, 28), "\x1c");
  logging.flush();
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(forwarded, (std::vector<std::string>{"PbCheckTrapMsg", "PfCHR24"}));
}

// Quotes and backslashes get a backslash, and control bytes and 0x7F become \x with two lower-case
// hex digits, tab and newline included, so a text cannot break its line. UTF-8 passes unchanged.
TEST(CallLog, TextsAreQuotedAndEscaped) {
  const std::pair<std::string, std::string> cases[] = {
      {"", "\"\""},
      {"a \"b\" \\c", "\"a \\\"b\\\" \\\\c\""},
      {std::string("\x00\x1c\x1f\x7f", 4), "\"\\x00\\x1c\\x1f\\x7f\""},
      {"\t\n\r", "\"\\x09\\x0a\\x0d\""},
      {"色変更＝４　大きく＝５", "\"色変更＝４　大きく＝５\""},
      {"~ }", "\"~ }\""},
  };
  for (const auto& [text, written] : cases) {
    // Starting from "X" shows that the word is appended, with one space before it.
    std::string line = "X";
    appendLogWord(line, std::string_view(text));
    EXPECT_EQ(line, "X " + written);
  }
}

// Nine significant digits are enough to tell any two floats apart, so a logged value reads back
// exactly; 0.899f therefore shows as 0.898999989.
TEST(CallLog, RealsAreNineSignificantDigitsOfTheFloat) {
  const std::pair<float, const char*> cases[] = {
      {350.0f, "350"},
      {124.288635f, "124.288635"},
      {1.0f, "1"},
      {0.899f, "0.898999989"},
      {float(0.1), "0.100000001"},
      {-3.5f, "-3.5"},
      {-0.0f, "-0"},
      {1e-5f, "9.99999975e-06"},
      {123456789.0f, "123456792"},
      {std::numeric_limits<float>::infinity(), "inf"},
  };
  for (const auto& [value, written] : cases) {
    std::string line;
    appendLogWord(line, value);
    EXPECT_EQ(line, std::string(" ") + written) << value;
    // Compares with printf's %.9g as well, so that the table and the format must agree.
    char printed[64];
    std::snprintf(printed, sizeof printed, " %.9g", double(value));
    EXPECT_EQ(line, printed);
  }
}

TEST(CallLog, ACallThatThrowsLeavesNoLine) {
  QuietConsole inner;
  // Only the key poll throws, so the line logged before it shows that an exception costs no
  // earlier output.
  inner.before = [](const char* operation) {
    if (std::string(operation) == "PfINKEY24") throw RunEnded{0};
  };
  std::ostringstream out;
  {
    LoggingConsole logging(inner, out);
    logging.PbSetCurLineDbg(5);
    EXPECT_THROW(logging.PfINKEY24(0), RunEnded);
  }
  EXPECT_EQ(out.str(), "PbSetCurLineDbg 5\n");
}

TEST(CallLog, LongRunsKeepEveryLineInOrder) {
  QuietConsole inner;
  std::ostringstream out;
  constexpr int kLines = 100000;  // well past the writer's batch size
  {
    LoggingConsole logging(inner, out);
    for (int i = 0; i < kLines; ++i) {
      logging.PbSetCurLineDbg(i);
      // Leaves no line of its own, so the numbers must still follow each other without a gap.
      logging.PbCheckTrapMsg();
    }
  }
  std::istringstream in(out.str());
  std::string line;
  int expected = 0;
  while (std::getline(in, line)) {
    // ASSERT stops at the first wrong line instead of reporting every line after it.
    ASSERT_EQ(line, "PbSetCurLineDbg " + std::to_string(expected));
    ++expected;
  }
  EXPECT_EQ(expected, kLines);
}

}  // namespace
}  // namespace zukei
