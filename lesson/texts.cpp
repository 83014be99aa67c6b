// The lesson's texts, as the pupils read them. The font is cut down at build time to the
// characters of this file, so every text the lesson shows must stand here.
#include "texts.h"

namespace zukei::texts {

const std::array<TextLine, 3> kProblem1 = {{
    {1, 1, "　△ＡＢＣと△ＡＤＥは、大きさの決まった正三角形とする。また、点ＣとＥ，", 0},
    {1, 2, "ＢとＤを結び、△ＡＤＥを点Ａを中心に回転していく図形を考える時、", 0},
    {1, 3, "ＢＤ＝ＣＥであることを証明しなさい。  （終了＝１，助言＝３，復帰＝９）", 0},
}};

const TextLine kPenLegend = {12, 23, "色変更＝４　大きく＝５　小さく＝６", 2};

const TextLine kTurnHelp = {1, 4, "←→キーで△ＡＤＥが回転する。  Ｄキーで△ＡＤＥを表示する。", 0};

const std::array<TextLine, 4> kHint = {{
    {5, 19, "合同な三角形は どの三角形 と どの三角形 ですか？", 0},
    {5, 20, "対応する辺や角は、どれ と どれ ですか？　", 2},
    {5, 21, " Ａキー　や　Ｓキー　を押すと　合同な三角形を表示します。", 2},
    {5, 22, " ↑↓キー　で　△ＣＡＥが回転します。", 2},
}};

const std::array<TextLine, 4> kProblem2 = {{
    {1, 0, "　四角形ＡＢＣＤと四角形ＡＥＦＧは、大きさの決まった正方形とする。また、点ＤとＧ，", 0},
    {1, 1, "ＢとＥを結び、四角形ＡＥＦＧを点Ａを中心に回転していく図形を考える時、", 0},
    {1, 2, "ＤＧ＝ＢＥであることを証明しなさい。", 0},
    {1, 3, "                                              （終了＝１，復帰＝９）", 0},
}};

const char* const kA = "Ａ";
const char* const kB = "Ｂ";
const char* const kC = "Ｃ";
const char* const kD = "Ｄ";
const char* const kE = "Ｅ";
const char* const kF = "Ｆ";
const char* const kG = "Ｇ";

}  // namespace zukei::texts
