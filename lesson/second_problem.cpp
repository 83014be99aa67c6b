// The second problem: squares ABCD and AEFG sharing A; AEFG turns about A, and a copy of
// triangle ADG turns onto ABE. Entered from the transition at step 30.
#include <cmath>

#include "lesson_program.h"

namespace zukei {

namespace {
constexpr PenLines kPen = {261, 263, 264, 267, 268, 269, 270};
const double kRoot2 = std::sqrt(2.0);
const double kRoot3 = std::sqrt(3.0);
}  // namespace

Section Lesson::problem2Start() {
  at(206); gosub(&Lesson::clearArea);
  // What the transition's last pass left, for the way back; "-" always comes back at
  // step 30, where the transition hands over, so no step past the square figure is drawn.
  at(207); let(PPAIBAK, kSquareStep);
  at(208); let(AXB, AX); let(AYB, AY);
  at(209); let(BXB, BX); let(BYB, BY);
  at(210); let(FXB, FX); let(FYB, FY);
  at(211); let(IN, 3);
  at(212); let(AX, 350); let(AY, 280);
  at(213); let(DX, 150); let(DY, 280);
  at(214); let(A1, AX - DX);
  at(215); let(HABA, 0.45);
  at(216); let(A2, A1 * HABA);
  at(217); let(IROIRO, 4); let(HANKEI, 3); let(HAN, 10);
  at(218); let(BX, AX); let(BY, AY - A1 * kV);
  at(219); let(CX, DX); let(CY, BY);
  at(220); let(PP, PP - 60);
  at(221); seg(AX, AY, DX, DY, kFigure);
  at(222); seg(DX, DY, CX, CY, kFigure);
  at(223); seg(CX, CY, BX, BY, kFigure);
  at(224); seg(BX, BY, AX, AY, kFigure);
  drawSquaresAndLabels(225);  // [225-243]
  at(244); gosub(&Lesson::thirdVertex);

  // The problem text: the first two lines in the colour in force, the rest in 7.
  at(245); print(texts::kProblem2[0]);
  at(246); print(texts::kProblem2[1]);
  at(247); textColour(7);
  at(248); print(texts::kProblem2[2]);
  at(249); print(texts::kProblem2[3]);
  at(250); textColour(7);

  // A short pause: 1500 passes that do nothing but the runtime's message check.
  at(251); let(I, 1);
  while (I <= 1500) {
    next();  // NEXT I
    I = I + 1;
  }
  return Section::Problem2Loop;
}

// Steps shared by the problem 2 start and its redraw: E, G and F from PP, the rest of
// square AEFG, the joining segments and the seven labels.
void Lesson::drawSquaresAndLabels(int firstLine) {
  int n = firstLine;
  at(n++); let(PAI, R(PP));
  at(n++); let(EX, AX + A2 * Cos(PAI)); let(EY, AY + A2 * Sin(PAI) * kV);
  at(n++); seg(AX, AY, EX, EY, kFigure);
  at(n++); let(PAI, R(PP - 90));
  at(n++); let(GX, AX + A2 * Cos(PAI)); let(GY, AY + A2 * Sin(PAI) * kV);
  at(n++); seg(AX, AY, GX, GY, kFigure);
  at(n++); let(PAI, R(PP - 45));
  at(n++); let(FX, AX + A2 * Cos(PAI) * kRoot2); let(FY, AY + A2 * Sin(PAI) * kV * kRoot2);
  at(n++); seg(GX, GY, FX, FY, kFigure);
  at(n++); seg(EX, EY, FX, FY, kFigure);
  at(n++); seg(DX, DY, GX, GY, kHighlight);
  at(n++); seg(BX, BY, EX, EY, kHighlight);
  at(n++); label(texts::kA, AX, AY + 10);
  at(n++); label(texts::kB, BX + 10, BY - 20);
  at(n++); label(texts::kC, CX, CY - 20);
  at(n++); label(texts::kD, DX, DY + 10);
  at(n++); label(texts::kE, EX + 10, EY - 20);
  at(n++); label(texts::kF, FX, FY - 20);
  at(n++); label(texts::kG, GX, GY + 10);
}

Section Lesson::problem2Loop() {
  at(260); A = c_.PfINKEY24(0); next();
  penLegend(kPen);
  penButtonAndKeys(kPen);
  // "-": back into the transition at the step it left, with the turn made here.
  at(271);
  if (key("-")) {
    let(PPAI, PPAIBAK); let(AX, AXB); let(AY, AYB); let(BX, BXB); let(BY, BYB);
    let(CX, CCX); let(CY, CCY); let(FX, FXB); let(FY, FYB); let(PP, PP + 60);
    return jump(Section::TransitionLoop);
  }
  next();
  at(272); if (key("1")) { c_.PsEND(0); return jump(Section::End); }
  next();
  at(273); if (key("9")) return jump(Section::Problem1Start);
  next();
  at(274); if (!anyArrow()) return jump(Section::Problem2Loop);
  next();
  arrowKeys(275);  // [275-278]
  return Section::Problem2Redraw;
}

Section Lesson::problem2Redraw() {
  at(290); gosub(&Lesson::clearArea);
  at(291); let(BX, AX); let(BY, AY - A1 * kV);
  at(292); let(CX, DX); let(CY, BY);
  at(293); seg(AX, AY, DX, DY, kFigure);
  at(294); seg(DX, DY, CX, CY, kFigure);
  at(295); seg(CX, CY, BX, BY, kFigure);
  at(296); seg(BX, BY, AX, AY, kFigure);
  at(297); if (arrow(kDown) || arrow(kUp)) gosub(&Lesson::squareTurnedCopy);
  next();
  drawSquaresAndLabels(298);  // [298-316]
  at(317); return jump(Section::Problem2Loop);
}

void Lesson::squareTurnedCopy() {
  at(325); let(PAI, R(PP1 + 90)); let(PAI5, R(180 + PP2));
  at(326); let(EX1, AX - A2 * Cos(PAI)); let(EY1, AY - A2 * Sin(PAI) * kV);
  at(327); let(CX1, AX + A1 * Cos(PAI5)); let(CY1, AY + A1 * Sin(PAI5) * kV);
  at(328); seg(AX, AY, CX1, CY1, kHighlight);
  at(329); seg(CX1, CY1, EX1, EY1, kHighlight);
  at(330); seg(EX1, EY1, AX, AY, kHighlight);
  at(331); next();  // return
}

// The third vertex of an equilateral triangle on the base (X3, Y3)-(X4, Y4), its height
// shortened about the level of A, and the triangle's two other sides.
void Lesson::thirdVertex() {
  at(345); let(A2X, (X3 + X4) / 2 - (Y4 - Y3) * kRoot3 / 2);
  at(346); let(A2Y, (Y3 + Y4) / 2 + (X4 - X3) * kRoot3 / 2);
  at(347); let(A2G, AY - (AY - A2Y) * kV);
  // Nothing gives the base a value, so it has no length and nothing is drawn: without the
  // test a short bar would stand at the left edge over the problem text.
  at(348); if (X3 != X4 || Y3 != Y4) seg(A2X, A2G, X3, Y3, kFigure);
  next();
  at(349); if (X3 != X4 || Y3 != Y4) seg(A2X, A2G, X4, Y4, kFigure);
  next();
  at(350); next();  // return
}

}  // namespace zukei
