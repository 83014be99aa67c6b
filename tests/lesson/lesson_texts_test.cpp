// The lesson's texts: each line's width in text columns is its length in Shift-JIS bytes.
#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

#include "texts.h"

namespace zukei {
namespace {

// The text's length in Shift-JIS, or -1 if iconv cannot convert it.
long shiftJisBytes(const std::string& utf8) {
  // iconv_open takes the target encoding first, then the source.
  iconv_t cd = iconv_open("SHIFT_JIS", "UTF-8");
  if (cd == iconv_t(-1)) return -1;
  // iconv needs writable pointers, hence the copy. Twice the input plus 8 bytes leaves ample room,
  // as a kana of three UTF-8 bytes becomes two in Shift-JIS.
  std::string in = utf8, out(in.size() * 2 + 8, '\0');
  char* inPtr = in.data();
  char* outPtr = out.data();
  size_t inLeft = in.size(), outLeft = out.size();
  // The result is not a length but a count of inexact conversions, or -1 on failure; the bytes
  // written show in how far outLeft has fallen.
  const size_t result = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  iconv_close(cd);
  return result == size_t(-1) ? -1 : long(out.size() - outLeft);
}

TEST(LessonTexts, WidthsAreTheirShiftJisBytes) {
  struct Case {
    const texts::TextLine& line;
    int column, row;
    long bytes;
  };
  const Case cases[] = {
      {texts::kProblem1[0], 1, 1, 72}, {texts::kProblem1[1], 1, 2, 64},
      {texts::kProblem1[2], 1, 3, 70}, {texts::kPenLegend, 12, 23, 34},
      {texts::kTurnHelp, 1, 4, 60},    {texts::kHint[0], 5, 19, 48},
      {texts::kHint[1], 5, 20, 41},    {texts::kHint[2], 5, 21, 57},
      {texts::kHint[3], 5, 22, 37},    {texts::kProblem2[0], 1, 0, 82},
      {texts::kProblem2[1], 1, 1, 70}, {texts::kProblem2[2], 1, 2, 36},
      {texts::kProblem2[3], 1, 3, 68},
  };
  // The line that comes closest to the grid's edge is the first of the second problem: 1 + 82 =
  // 83.
  for (const Case& c : cases) {
    EXPECT_EQ(shiftJisBytes(c.line.text), c.bytes) << c.line.text;
    EXPECT_EQ(c.line.column, c.column) << c.line.text;
    EXPECT_EQ(c.line.row, c.row) << c.line.text;
    // Every line fits the 84-column grid.
    EXPECT_LE(c.column + c.bytes, 84) << c.line.text;
  }
}

// One ideographic space and two ASCII ones both take two Shift-JIS bytes, so the width test cannot
// tell them apart.
TEST(LessonTexts, BlanksAreTheRightKind) {
  const std::string ideographicSpace = "\u3000";
  EXPECT_EQ(std::string(texts::kProblem1[0].text).rfind(ideographicSpace, 0), 0u);
  EXPECT_NE(std::string(texts::kProblem1[2].text).find("。  （"), std::string::npos);
  EXPECT_NE(std::string(texts::kTurnHelp.text).find("。  Ｄ"), std::string::npos);
  const std::string hint2 = texts::kHint[1].text;
  EXPECT_EQ(hint2.substr(hint2.size() - ideographicSpace.size()), ideographicSpace);
  EXPECT_EQ(texts::kHint[2].text[0], ' ');
  EXPECT_EQ(texts::kHint[3].text[0], ' ');
  // The line opens with 46 ASCII spaces, which leaves 68 - 46 = 22 bytes for its words.
  EXPECT_EQ(std::string(texts::kProblem2[3].text).find_first_not_of(' '), 46u);
}

}  // namespace
}  // namespace zukei
