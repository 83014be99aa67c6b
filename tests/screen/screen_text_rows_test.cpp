// The text plane read back as text: what the browser page gives screen readers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen.h"
#include "text_rows.h"

namespace zukei {
namespace {

struct Write {
  // The first column written; a wide character starting here also takes the next one.
  int column;
  const char* text;
};

struct RowCase {
  const char* name;
  std::vector<Write> writes;  // all on row 5
  std::string expected;
};

class TextRowCases : public ::testing::TestWithParam<RowCase> {};

// Row 4 is read as well, so text that landed in a neighbouring row would show.
TEST_P(TextRowCases, ReadsBackTheRow) {
  Screen screen;
  for (const Write& write : GetParam().writes) screen.text(write.column, 5, write.text, 7);
  EXPECT_EQ(textRow(screen, 5), GetParam().expected);
  EXPECT_EQ(textRow(screen, 4), "");
}

// In the overwriting case Ｂ fills columns 1 and 2. Writing x at 2 removes all of Ｂ, so column 1
// reads as a space. In the last case Ａ fills columns 82 and 83, which leaves none for Ｂ.
INSTANTIATE_TEST_SUITE_P(
    TextRow, TextRowCases,
    ::testing::Values(
        RowCase{"Empty", {}, ""},
        RowCase{"IndentDropped", {{5, "合同な三角形"}}, "合同な三角形"},
        RowCase{"FullWidthCharactersOnce", {{0, "ＡＢ＝ＡＣ"}}, "ＡＢ＝ＡＣ"},
        RowCase{"GapBetweenTextsAsSpaces", {{0, "AB"}, {6, "ＣＤ"}}, "AB    ＣＤ"},
        RowCase{"BlanksAtEitherEndDropped", {{1, "　△ＡＢＣ  "}}, "△ＡＢＣ"},
        RowCase{"SpacesAloneAreBlank", {{0, "          "}}, ""},
        RowCase{"OverwrittenHalfOfAFullWidthCharacter", {{0, "AＢＣ"}, {2, "x"}}, "A xＣ"},
        RowCase{"CutAtTheLastColumn", {{82, "ＡＢ"}}, "Ａ"}),
    [](const auto& info) { return info.param.name; });

TEST(TextRow, FollowsErasingAndClearing) {
  Screen screen;
  screen.text(0, 3, "ヒント 1 2 3", 7);
  // ヒント takes columns 0 to 5, so erasing from column 6 leaves it whole.
  screen.eraseToEndOfRow(6, 3);
  EXPECT_EQ(textRow(screen, 3), "ヒント");
  screen.clear();
  EXPECT_EQ(textRow(screen, 3), "");
}

TEST(TextRow, RowsOutsideTheGridAreEmpty) {
  Screen screen;
  screen.text(0, 0, "A", 7);
  EXPECT_EQ(textRow(screen, -1), "");
  // Rows count from 0, so kTextRows is the first one past the end.
  EXPECT_EQ(textRow(screen, kTextRows), "");
}

}  // namespace
}  // namespace zukei
