// The drawing console: how the lesson's output operations land on the screen model.
#include <gtest/gtest.h>

#include "drawing_console.h"
#include "fatal_error.h"
#include "image_probe.h"
#include "output_only_console.h"

namespace zukei {
namespace {

using test::colour;
using test::composed;
using test::worldPixel;

class DrawingConsoleTest : public ::testing::Test {
 protected:
  void print(const std::string& text, int flag) {
    console.PsPRINTs(0);
    console.PbFldConst(text);
    console.PsPRINT5(flag);
    console.PsPRINTend();
  }
  void locate(int column, int row) { console.PsLOCATE(0, column, row, 0, 3); }
  TextCell cell(int column, int row) { return console.screen().cell(column, row); }

  test::OutputOnlyConsole console;
};

TEST_F(DrawingConsoleTest, ColourMaskSetsTheTextColourOnlyWhenTheFirstSettingIsGiven) {
  console.PsCOLOR(0, 7, 0, 7, 0, 15);
  print("a", 2);
  console.PsCOLOR(0, 15, 0, 0, 0, 1);
  print("b", 2);
  console.PsCOLOR(0, 3, 0, 0, 0, 14);  // first setting not given: unchanged
  print("c", 2);
  console.PsCOLOR(0, 21, 0, 0, 0, 1);  // out of range: wraps to 5
  print("d", 2);
  EXPECT_EQ(cell(0, 0).colour, 7);
  EXPECT_EQ(cell(1, 0).colour, 15);
  EXPECT_EQ(cell(2, 0).colour, 15);
  EXPECT_EQ(cell(3, 0).colour, 5);
}

TEST_F(DrawingConsoleTest, PrintAdvancesTheCursorAndFlagZeroGoesToTheNextRow) {
  console.PsLOCATE(0, 0, 0, 0, 4);  // hides the cursor, moves nothing
  locate(5, 3);
  print("AＢ", 2);
  print("C", 0);
  print("D", 2);
  EXPECT_EQ(cell(5, 3).character, U'A');
  EXPECT_EQ(cell(6, 3).character, U'Ｂ');
  EXPECT_EQ(cell(8, 3).character, U'C');
  EXPECT_EQ(cell(0, 4).character, U'D');
}

TEST_F(DrawingConsoleTest, FlagZeroEmptiesTheRestOfTheRowFlagTwoKeepsIt) {
  // A shorter line over a longer one, as the second problem's text over the first's.
  locate(1, 2);
  print("ＢとＤを結び、△ＡＤＥを点Ａを中心に", 0);
  locate(1, 2);
  print("ＤＧ＝ＢＥ", 0);
  EXPECT_EQ(cell(1, 2).character, U'Ｄ');
  for (int column = 11; column < kTextColumns; ++column) {
    EXPECT_EQ(cell(column, 2), TextCell{}) << column;
  }
  locate(1, 5);
  print("abcdef", 2);
  locate(1, 5);
  print("XY", 2);
  EXPECT_EQ(cell(3, 5).character, U'c');
  // A full-width character cut by the end of the new text goes whole.
  locate(0, 6);
  print("ＡＢ", 2);
  locate(0, 6);
  print("x", 0);
  EXPECT_EQ(cell(1, 6), TextCell{});
}

TEST_F(DrawingConsoleTest, NothingScrollsAtTheBottomOrRunsPastTheEnd) {
  locate(0, 24);
  print("last", 0);
  print("again", 0);  // stays on the last row
  EXPECT_EQ(cell(0, 24).character, U'a');
  locate(82, 10);
  print("ＡＢ", 2);  // Ａ fits in 82..83, Ｂ is dropped
  print("x", 2);
  EXPECT_EQ(cell(82, 10).character, U'Ａ');
  locate(200, -3);  // kept at the edges of the grid
  print("y", 2);
  for (int column = 0; column < kTextColumns; ++column) EXPECT_NE(cell(column, 0).character, U'y');
}

TEST_F(DrawingConsoleTest, ClsClearsBothPlanesAndHomesTheCursor) {
  locate(10, 10);
  print("X", 2);
  console.PsCIRCLE(0, 0, 320, 200, 20, 15, 1.0f, 0, 0, 1, 0, 0, 1);
  console.PsCLS(0, 0);
  EXPECT_EQ(cell(10, 10), TextCell{});
  EXPECT_EQ(console.screen().displayListSize(), 0u);
  print("Y", 2);
  EXPECT_EQ(cell(0, 0).character, U'Y');
}

TEST_F(DrawingConsoleTest, LineFormsDrawSegmentsAndBoxes) {
  console.PsLINE(0, 0, 100, 100, 0, 200, 100, 0, 15, 0, 0, -1, 7);
  console.PsLINE(0, 0, 300, 100, 0, 400, 150, 0, 13, 2, 0, 0, 7);
  console.PsLINE(0, 0, 450, 100, 0, 550, 150, 0, 11, 1, 0, 0, 7);
  const Image image = composed(console.screen(), 1);
  EXPECT_EQ(worldPixel(image, 150, 100, 1), colour(15));
  EXPECT_EQ(worldPixel(image, 150, 103, 1), colour(0));
  EXPECT_EQ(worldPixel(image, 350, 125, 1), colour(13));
  EXPECT_EQ(worldPixel(image, 450, 125, 1), colour(11));
  EXPECT_EQ(worldPixel(image, 500, 125, 1), colour(0));
}

TEST_F(DrawingConsoleTest, SymbolDrawsTheOperandAtThePoint) {
  console.PbFldConst("Ａ");
  console.PsSYMBOL40(0, 0, 350, 290, 1, 1, 15, 0, 0, 1);
  const Image image = composed(console.screen(), 1);
  int lit = 0;
  for (int y = 320; y < 345; ++y)
    for (int x = 348; x < 368; ++x) lit += test::pixel(image, x, y) != colour(0);
  EXPECT_GT(lit, 10);
}

TEST(DrawingConsole, ConnectDrawsThePointsOfTheBlockAndSurvivesBadCounts) {
  ConnectBlock block;
  block.listWords = 13;
  block.flags = {-1, 0, 0, -1};
  block.colour = 13;
  // y, x, last point first: the triangle (250, 124), (150, 280), (395, 280), then (0, 0).
  block.points = {{{280, 395}, {280, 150}, {124, 250}, {0, 0}}};
  const auto drawn = [&](int32_t count) {
    test::OutputOnlyConsole console;
    block.pointCount = count;
    console.PsCONNECT(block);
    return composed(console.screen(), 1);
  };
  const Image triangle = drawn(3);
  EXPECT_EQ(worldPixel(triangle, 250, 230, 1), test::translucent(13, colour(0)));
  EXPECT_EQ(worldPixel(triangle, 100, 230, 1), colour(0));

  for (int32_t count : {-5, 0}) EXPECT_EQ(worldPixel(drawn(count), 395, 280, 1), colour(0));
  EXPECT_EQ(worldPixel(drawn(1), 395, 280, 1), colour(13));  // one point: a dot
  EXPECT_EQ(worldPixel(drawn(2), 300, 280, 1), colour(13));  // two: a segment
  // The fourth point, (0, 0), adds a sliver up to the left of the triangle; more than four
  // points are cut to the four the block holds.
  EXPECT_EQ(worldPixel(triangle, 170, 100, 1), colour(0));
  const Image four = drawn(4);
  EXPECT_EQ(worldPixel(four, 170, 100, 1), test::translucent(13, colour(0)));
  for (int32_t count : {5, 1 << 30}) EXPECT_EQ(drawn(count).rgba, four.rgba) << count;
}

TEST_F(DrawingConsoleTest, ChrGivesTheOneCharacterText) {
  EXPECT_EQ(console.PfCHR24(1, 28), "\x1c");
  EXPECT_EQ(console.PfCHR24(1, 31), "\x1f");
  EXPECT_EQ(console.PfCHR24(1, 'a'), "a");
  EXPECT_EQ(console.PfCHR24(1, 0xB1), "ｱ");
  EXPECT_EQ(console.PfCHR24(1, 0x80), "");
  EXPECT_EQ(console.PfCHR24(1, -1), "");
}

TEST_F(DrawingConsoleTest, FatalErrorNamesTheModuleAndTheLastStatement) {
  ModuleDescription module;
  module.name = "ZUKEI";
  console.PbSetMcbMain(module);
  console.PbSetCurLineDbg(341);
  EXPECT_EQ(console.fatalErrorText(), "続行不可能なエラーが発生しました ZUKEI [341行]\r\n");
  EXPECT_EQ(fatalErrorText("", 0), "続行不可能なエラーが発生しました  [0行]\r\n");
  EXPECT_FALSE(console.ended());
  console.PsEND(0);
  EXPECT_TRUE(console.ended());
}

}  // namespace
}  // namespace zukei
