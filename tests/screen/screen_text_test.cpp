// The text plane: widths in Shift-JIS bytes, cells, glyph placement and how text lies over
// the graphics.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "font.h"
#include "image_probe.h"
#include "screen.h"
#include "text_encoding.h"

namespace zukei {
namespace {

using test::colour;
using test::composed;
using test::pixel;

// Shift-JIS length by glibc's converter, or -1 if it cannot convert the text.
int iconvShiftJisLength(const std::string& utf8) {
  iconv_t converter = iconv_open("SHIFT_JIS", "UTF-8");
  // iconv_open reports failure as -1 cast to its handle type, not as null.
  if (converter == iconv_t(-1)) return -1;
  std::string input = utf8;
  // A Shift-JIS character takes at most two bytes and a UTF-8 one at least one, so twice the input
  // length always has room. A failed conversion is then due to the text, not to a full buffer.
  std::string output(utf8.size() * 2 + 8, '\0');
  char* in = input.data();
  char* out = output.data();
  size_t inLeft = input.size();
  size_t outLeft = output.size();
  // iconv moves both pointers on and counts both lengths down, so the bytes written are the
  // buffer's size less what is left of it.
  const size_t result = iconv(converter, &in, &inLeft, &out, &outLeft);
  iconv_close(converter);
  return result == size_t(-1) ? -1 : int(output.size() - outLeft);
}

TEST(TextColumns, MatchShiftJisByteLength) {
  const char* const texts[] = {
      "",
      "A",
      " !\"#$%&'()*+,-./0123456789:;<=>?@ABCXYZ[\\]^_`abcxyz{|}~",
      "Ａ",
      "　△ＡＢＣと△ＡＤＥは、大きさの決まった正三角形とする。また、点ＣとＥ，",
      "ＢＤ＝ＣＥであることを証明しなさい。  （終了＝１，助言＝３，復帰＝９）",
      "←→キーで△ＡＤＥが回転する。  Ｄキーで△ＡＤＥを表示する。",
      " ↑↓キー　で　△ＣＡＥが回転します。",
      "対応する辺や角は、どれ と どれ ですか？　",
      "ｱｲｳｴｵｶﾞ｡｢｣､･ﾟ",
      "¥‾",
      "半角ｶﾅと全角カナ and ASCII",
      "\x1c\x1d\x1e\x1f",
  };
  for (const char* text : texts) {
    const int expected = iconvShiftJisLength(text);
    // Stops here on -1, so that a text the converter rejects is not reported as a wrong width.
    ASSERT_GE(expected, 0) << "iconv cannot convert: " << text;
    EXPECT_EQ(textColumns(text), expected) << text;
  }
}

// Width is counted per character, not per UTF-8 byte: é is two bytes long and 😀 four, yet both
// count two. Bytes that decode to nothing count two each.
TEST(TextColumns, UnrepresentableAndInvalidCountTwo) {
  EXPECT_EQ(textColumns("é"), 2);
  EXPECT_EQ(textColumns("😀"), 2);
  EXPECT_EQ(textColumns("\xff"), 2);
  EXPECT_EQ(textColumns("A\xe3\x81"), 1 + 2 + 2);  // a cut-off sequence: two bad bytes
}

// The value returned is the column after the last character placed. From column 80, A takes 80, Ｂ
// 81 and 82, and C 83, which gives 84. A character lost at the left edge still moves the column
// on: Ａ covers -1 and 0, so B lands at 1 and the result is 2.
TEST(TextPlane, CharactersTakeTheirCellsAndTheRowEndsAtTheLastColumn) {
  Screen screen;
  EXPECT_EQ(screen.text(80, 2, "AＢCＤ", 7), 84);
  EXPECT_EQ(screen.cell(80, 2), (TextCell{U'A', 7, false}));
  EXPECT_EQ(screen.cell(81, 2), (TextCell{U'Ｂ', 7, false}));
  // The second cell of a wide character holds no character of its own, only the colour and the
  // mark that it continues the cell before.
  EXPECT_EQ(screen.cell(82, 2), (TextCell{0, 7, true}));
  EXPECT_EQ(screen.cell(83, 2), (TextCell{U'C', 7, false}));  // Ｄ would not fit: dropped
  EXPECT_EQ(screen.text(0, 25, "A", 7), 1);                   // off the grid: dropped
  EXPECT_EQ(screen.cell(0, 25), TextCell{});
  EXPECT_EQ(screen.text(-1, 0, "ＡB", 7), 2);  // a character cut by the left edge is dropped
  EXPECT_EQ(screen.cell(0, 0), TextCell{});
  EXPECT_EQ(screen.cell(1, 0).character, U'B');
}

// No half of a wide character may stay behind, whichever half is overwritten: the other cell goes
// back to a default TextCell.
TEST(TextPlane, WritingOverHalfAFullWidthCharacterRemovesAllOfIt) {
  Screen screen;
  screen.text(10, 5, "ＡＢ", 7);
  screen.text(11, 5, "x", 15);  // second half of Ａ
  EXPECT_EQ(screen.cell(10, 5), TextCell{});
  EXPECT_EQ(screen.cell(11, 5), (TextCell{U'x', 15, false}));
  EXPECT_EQ(screen.cell(12, 5).character, U'Ｂ');
  screen.text(12, 5, "y", 15);  // first half of Ｂ
  EXPECT_EQ(screen.cell(12, 5).character, U'y');
  EXPECT_EQ(screen.cell(13, 5), TextCell{});
}

TEST(TextPlane, RewritingTheSameTextIsNoChange) {
  Screen screen;
  screen.text(12, 23, "色変更＝４　大きく＝５　小さく＝６", 7);
  const uint64_t revision = screen.revision();
  screen.text(12, 23, "色変更＝４　大きく＝５　小さく＝６", 7);
  EXPECT_EQ(screen.revision(), revision);
  // A new colour alone counts as a change, even with every character the same.
  screen.text(12, 23, "色変更＝４　大きく＝５　小さく＝６", 15);
  EXPECT_NE(screen.revision(), revision);
}

TEST(TextPlane, EmptyCellsShowTheGraphicsAndGlyphsLieOverThem) {
  Screen screen;
  screen.box(0, 0, 639, 399, 9);
  screen.text(2, 4, "Ａ", 15);
  const double scale = 2;
  const Image image = composed(screen, scale);
  // Inside the cells of Ａ some pixels are the text colour; everywhere outside them the
  // graphics show unchanged.
  const int left = int(std::lround(2 * kCellWidth * scale));
  const int right = int(std::lround(4 * kCellWidth * scale));
  // World heights are divided by kVerticalFactor to get display pixels, while widths are only
  // scaled.
  const int top = int(std::lround(4 * kRowHeight * scale / kVerticalFactor));
  const int bottom = int(std::lround(5 * kRowHeight * scale / kVerticalFactor));
  int glyphPixels = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      // Half-open on both axes, so the pixels at right and bottom belong to the graphics outside.
      const bool inside = x >= left && x < right && y >= top && y < bottom;
      const Rgba p = pixel(image, x, y);
      if (inside) {
        // Counts only pixels of exactly the text colour; blended edge pixels are left out. The
        // minimum below fails if no glyph was drawn at all.
        glyphPixels += p == colour(15);
      } else {
        ASSERT_EQ(p, colour(9)) << x << "," << y;
      }
    }
  }
  EXPECT_GT(glyphPixels, 30);
}

TEST(TextPlane, FigureAreaBoxLeavesTheTextAlone) {
  Screen screen;
  screen.text(1, 1, "　△ＡＢＣと△ＡＤＥは、", 7);
  screen.text(5, 19, "合同な三角形は", 15);
  const Image before = composed(screen, 1);
  // The box that follows covers this line with black, so the picture can match the earlier one
  // only if the line is hidden and the text is still drawn over the box.
  screen.segment(0, 300, 639, 300, 15);
  screen.box(0, 70, 639, 399, 0);
  EXPECT_EQ(screen.cell(5, 19).character, U'合');
  EXPECT_EQ(screen.cell(1, 1).character, U'　');
  EXPECT_EQ(composed(screen, 1).rgba, before.rgba);
}

TEST(TextPlane, ClearEmptiesBothPlanes) {
  Screen screen;
  screen.text(1, 1, "ＡＢＣ", 7);
  screen.circle(320, 200, 40, 15);
  screen.clear();
  EXPECT_EQ(screen.cell(1, 1), TextCell{});
  EXPECT_EQ(screen.displayListSize(), 0u);
  const Image image = composed(screen, 1);
  // Steps over whole pixels and leaves alpha out. The three channels combined by OR give 0 only if
  // each of them is 0.
  for (size_t i = 0; i < image.rgba.size(); i += 4)
    ASSERT_EQ(image.rgba[i] | image.rgba[i + 1] | image.rgba[i + 2], 0) << i / 4;
}

TEST(Glyphs, HalfWidthBoxIsExactlyHalfAFullWidthOne) {
  // Each scale gets a new cache, so no glyph measured at another scale can be reused. 1.37 makes
  // the cell widths fractional, where rounding to whole pixels would break the exact ratio of two.
  for (double scale : {1.0, 2.0, 3.0, 1.37}) {
    GlyphCache glyphs;
    glyphs.setScale(scale);
    const GlyphAdvance half = glyphs.advance(U'A', 1);
    const GlyphAdvance full = glyphs.advance(U'Ａ', 2);
    EXPECT_DOUBLE_EQ(half.width * 2, full.width) << scale;
    // The font's metrics are single precision.
    EXPECT_NEAR(full.width, 2 * kCellWidth * scale, 1e-5) << scale;  // a glyph fills its cells
    EXPECT_NEAR(half.left, 0, 1e-5) << scale;
    EXPECT_NEAR(full.left, 0, 1e-5) << scale;
  }
}

TEST(Glyphs, InkStaysInsideItsCellsAndTheRow) {
  const double scale = 3;
  GlyphCache glyphs;
  glyphs.setScale(scale);
  for (const char32_t c : std::u32string(U"AgjQ|_Ａ△と角）↓，")) {
    // Holds for the characters listed here: the ASCII ones take one cell, the others two. It is no
    // general rule, as half-width kana lie above 0x80 and take one column.
    const int cells = c < 0x80 ? 1 : 2;
    EXPECT_TRUE(fontHasGlyph(c)) << uint32_t(c);
    // Left and top are offsets from the corner of the character's box, so adding the bitmap's size
    // gives its far edges, compared below with the box at this scale.
    const GlyphBitmap& glyph = glyphs.glyph(c, cells);
    // Up to a pixel of anti-aliasing may spill over; drawing clips it to the box.
    EXPECT_GT(glyph.width, 0) << uint32_t(c);
    EXPECT_GE(glyph.left, -1) << uint32_t(c);
    EXPECT_GE(glyph.top, -1) << uint32_t(c);
    EXPECT_LE(glyph.left + glyph.width, cells * kCellWidth * scale + 1) << uint32_t(c);
    EXPECT_LE(glyph.top + glyph.height, kRowHeight * scale / kVerticalFactor + 1) << uint32_t(c);
  }
  // Characters without ink give a bitmap with no coverage.
  EXPECT_TRUE(glyphs.glyph(U' ', 1).coverage.empty());
  EXPECT_TRUE(glyphs.glyph(U'\x1c', 1).coverage.empty());
}

TEST(Glyphs, EveryCharacterOfTheLessonsTextsIsInTheEmbeddedFont) {
  std::ifstream file(ZUKEI_LESSON_TEXTS_FILE);
  ASSERT_TRUE(file) << ZUKEI_LESSON_TEXTS_FILE;
  std::stringstream contents;
  contents << file.rdbuf();
  int checked = 0;
  for (const TextCharacter& character : splitText(contents.str())) {
    if (character.codePoint < 0x20) continue;  // line ends of the source file
    EXPECT_TRUE(fontHasGlyph(character.codePoint))
        << "U+" << std::hex << uint32_t(character.codePoint);
    // Counted so that an empty or nearly empty file, which would pass the loop without a single
    // check, fails at the end.
    ++checked;
  }
  // Printable ASCII, space to ~, is checked whether or not the file uses it.
  for (char32_t c = 0x20; c < 0x7F; ++c) EXPECT_TRUE(fontHasGlyph(c)) << uint32_t(c);
  EXPECT_GT(checked, 100);
}

TEST(GraphicText, TopLeftOfTheFirstCellIsAtThePoint) {
  Screen screen;
  const double scale = 2;
  screen.graphicText(350, 290, "ＡB", 15);
  const Image image = composed(screen, scale);
  const double left = 350 * scale;
  const double top = 290 * scale / kVerticalFactor;
  // Ａ takes two cells and B one, so the text is three cells wide.
  const double right = left + 3 * kCellWidth * scale;
  const double bottom = top + kRowHeight * scale / kVerticalFactor;
  int inside = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      // Nothing else is drawn, so any pixel that is not black is ink. It may lie up to one pixel
      // outside the box, which allows for blended edges.
      if (pixel(image, x, y) == colour(0)) continue;
      ASSERT_TRUE(x >= left - 1 && x < right + 1 && y >= top - 1 && y < bottom + 1)
          << x << "," << y;
      ++inside;
    }
  }
  EXPECT_GT(inside, 50);
}

}  // namespace
}  // namespace zukei
