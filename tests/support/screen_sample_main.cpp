// zukei-screen-sample OUT.png [scale]
//
// Writes a sample screen: the first problem's text, its figure with labels, the help line
// and the pen legend, through the drawing console as the lesson would draw them. Used to
// look at the font, the text grid and the rasterizer by eye.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "output_only_console.h"
#include "png_writer.h"

namespace {

void print(zukei::DrawingConsole& console, int column, int row, const char* text, int flag) {
  console.PsLOCATE(0, column, row, 0, 3);
  console.PsPRINTs(0);
  console.PbFldConst(text);
  console.PsPRINT5(flag);
  console.PsPRINTend();
}

void line(zukei::DrawingConsole& console, float x1, float y1, float x2, float y2, int colour) {
  console.PsLINE(0, 0, x1, y1, 0, x2, y2, 0, colour, 0, 0, -1, 7);
}

void label(zukei::DrawingConsole& console, float x, float y, const char* text) {
  console.PbFldConst(text);
  console.PsSYMBOL40(0, 0, x, y, 1, 1, 15, 0, 0, 1);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: zukei-screen-sample OUT.png [scale]\n");
    return 2;
  }
  const double scale = argc == 3 ? std::atof(argv[2]) : 2.0;

  zukei::test::OutputOnlyConsole console;
  console.PsCOLOR(0, 7, 0, 7, 0, 15);
  console.PsCLS(0, 0);
  console.PsLOCATE(0, 0, 0, 0, 4);
  print(console, 1, 1, "　△ＡＢＣと△ＡＤＥは、大きさの決まった正三角形とする。また、点ＣとＥ，", 0);
  print(console, 1, 2, "ＢとＤを結び、△ＡＤＥを点Ａを中心に回転していく図形を考える時、", 0);
  print(console, 1, 3, "ＢＤ＝ＣＥであることを証明しなさい。  （終了＝１，助言＝３，復帰＝９）", 0);
  print(console, 1, 4, "←→キーで△ＡＤＥが回転する。  Ｄキーで△ＡＤＥを表示する。", 0);
  print(console, 12, 23, "色変更＝４　大きく＝５　小さく＝６", 2);

  const float ax = 350, ay = 280, bx = 250, by = 124.288635f, cx = 150, cy = 280;
  const float dx = 440, dy = 280, ex = 395, ey = 209.9322f;
  line(console, ax, ay, cx, cy, 15);
  line(console, cx, cy, bx, by, 15);
  line(console, bx, by, ax, ay, 15);
  line(console, ax, ay, ex, ey, 15);
  line(console, ax, ay, dx, dy, 15);
  line(console, ex, ey, dx, dy, 15);
  line(console, cx, cy, ex, ey, 9);
  line(console, bx, by, dx, dy, 9);
  label(console, ax, ay + 10, "Ａ");
  label(console, bx + 10, by - 20, "Ｂ");
  label(console, cx, cy - 20, "Ｃ");
  label(console, dx, dy + 10, "Ｄ");
  label(console, ex + 10, ey - 20, "Ｅ");
  console.PsCIRCLE(0, 0, 520, 330, 6, 13, 1.0f, 0, 0, 1, 0, 0, 1);
  console.PsCIRCLE(0, 0, 540, 330, 6, 11, 1.0f, 0, 0, 1, 0, 0, 1);

  zukei::Image image;
  console.screen().compose(scale, image);
  std::string error;
  if (!zukei::writePng(image, argv[1], error)) {
    std::fprintf(stderr, "zukei-screen-sample: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
