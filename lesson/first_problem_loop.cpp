// The first problem's polling loop: one pass reads the key without waiting, prints the
// help lines, runs the marker pen and acts on the key.
#include "lesson_program.h"

namespace zukei {

namespace {
constexpr PenLines kPen = {57, 60, 61, 63, 64, 65, 66};
}

Section Lesson::problem1Loop() {
  at(56); A = c_.PfINKEY24(0); next();
  penLegend(kPen);
  at(58); print(texts::kTurnHelp);
  penButtonAndKeys(kPen);

  at(67);
  if (key("3")) {  // the hint, in colour 15 from here on
    textColour(15);
    for (const texts::TextLine& line : texts::kHint) print(line);
  }
  next();
  at(74); if (key("a") || key("A")) { let(AA, mod2(AA + 1)); return jump(Section::Problem1Redraw); }
  next();
  at(75); if (key("S") || key("s")) { let(SS, mod2(SS + 1)); return jump(Section::Problem1Redraw); }
  next();
  at(76); if (key("D") || key("d")) { let(DD, mod2(DD + 1)); return jump(Section::Problem1Redraw); }
  next();
  at(77); if (key("1")) { c_.PsEND(0); return jump(Section::End); }
  next();
  at(78); if (key("9")) return jump(Section::Problem1Start);
  next();
  at(79); if (key("+")) { let(PPAI, 0); return jump(Section::TransitionEntry); }  // bend into the squares
  next();
  at(80); if (!anyArrow()) return jump(Section::Problem1Loop);
  next();
  arrowKeys(81);  // [81-84]
  return Section::Problem1Redraw;
}

}  // namespace zukei
