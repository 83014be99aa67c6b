// What stands in the text rows and at the top of the screen after the lesson moves between
// its two problems: each problem's texts go with it.
#include <gtest/gtest.h>

#include <string>

#include "headless_console.h"
#include "image_probe.h"
#include "key_script.h"
#include "lesson.h"
#include "text_encoding.h"
#include "texts.h"

namespace zukei {
namespace {

// Runs the lesson headless on a key script until the script runs out.
struct ScreenRun {
  explicit ScreenRun(const std::string& keys) : console(script(keys)) {
    EXPECT_THROW(runLesson(console), RunEnded);
  }
  static KeyScript script(const std::string& keys) {
    KeyScript parsed;
    std::string error;
    EXPECT_TRUE(parseKeyScript(keys, "rows", parsed, error)) << error;
    return parsed;
  }
  // The row's characters from column 0, empty cells as spaces and the trailing ones cut.
  std::u32string row(int row) const {
    std::u32string cells;
    for (int column = 0; column < kTextColumns; ++column) {
      const TextCell cell = console.screen().cell(column, row);
      if (cell.continuation) continue;
      cells += cell.character == 0 ? U' ' : cell.character;
    }
    while (!cells.empty() && cells.back() == U' ') cells.pop_back();
    return cells;
  }
  HeadlessConsole console;
};

// A text line as it stands on its row: indented by its column.
std::u32string shown(const texts::TextLine& line) {
  std::u32string cells(size_t(line.column), U' ');
  for (const TextCharacter& character : splitText(line.text)) cells += character.codePoint;
  return cells;
}

const std::string kToProblem2 = "3 none + " + [] {
  std::string keys;
  for (int i = 0; i < 30; ++i) keys += "+ ";
  return keys;
}();

TEST(LessonScreenRows, TheTransitionTakesTheFirstProblemsHelpAndHintAway) {
  const ScreenRun hint("3 none");
  EXPECT_EQ(hint.row(4), shown(texts::kTurnHelp));
  EXPECT_EQ(hint.row(19), shown(texts::kHint[0]));

  const ScreenRun transition("3 none + x");
  for (int row : {4, 19, 20, 21, 22}) EXPECT_EQ(transition.row(row), U"") << "row " << row;
  // The problem and the pen legend stay.
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(transition.row(texts::kProblem1[size_t(i)].row), shown(texts::kProblem1[size_t(i)]));
  EXPECT_EQ(transition.row(23), shown(texts::kPenLegend));
}

TEST(LessonScreenRows, TheSecondProblemShowsOnlyItsOwnText) {
  const ScreenRun run(kToProblem2 + "none");
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(run.row(texts::kProblem2[size_t(i)].row), shown(texts::kProblem2[size_t(i)]));
  for (int row : {4, 19, 20, 21, 22}) EXPECT_EQ(run.row(row), U"") << "row " << row;
  // Nothing is drawn at the left edge above the figure area: the third-vertex subroutine's
  // base has no length.
  const double scale = 3;
  const Image image = test::composed(run.console.screen(), scale);
  for (int y = 0; y < 70; ++y)
    for (int x = 0; x < 3; ++x)
      ASSERT_EQ(test::worldPixel(image, x, y, scale), test::colour(0)) << x << "," << y;
}

TEST(LessonScreenRows, BackInTheFirstProblemItsTextIsWhole) {
  // Back from the second problem into the transition at step 30, down to step 0 and on
  // into the first problem.
  std::string back = "- ";
  for (int i = 0; i <= 30; ++i) back += "- ";
  const ScreenRun run(kToProblem2 + back + "none");
  EXPECT_EQ(run.row(0), U"");
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(run.row(texts::kProblem1[size_t(i)].row), shown(texts::kProblem1[size_t(i)]));
  // The loop's first pass prints the turning help again; the hint stays away until "3".
  EXPECT_EQ(run.row(4), shown(texts::kTurnHelp));
  EXPECT_EQ(run.row(19), U"");
  // In the colour in force, which the second problem has set to 7 over the hint's 15.
  EXPECT_EQ(run.console.screen().cell(3, 1).colour, 7);
  EXPECT_EQ(run.console.screen().cell(3, 3).colour, 7);
}

}  // namespace
}  // namespace zukei
