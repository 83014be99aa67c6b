// The first problem's figure: equilateral triangles ABC and ADE sharing A, drawn at the
// problem 1 start and again by the problem 1 redraw after each key that changes it.
#include "lesson_program.h"

namespace zukei {

// C, then B from the 60 degrees at C, and the sides of triangle ABC: the same at every
// drawing, six lines from firstLine.
void Lesson::drawTriangleAbc(int firstLine) {
  int n = firstLine;
  at(n++); let(CX, AX - A1); let(CY, AY);
  at(n++); let(PAI, kSixtyDegrees);
  at(n++); let(BX, CX + Cos(PAI) * A1); let(BY, CY - Sin(PAI) * A1 * kV);
  at(n++); seg(AX, AY, CX, CY, kFigure);
  at(n++); seg(CX, CY, BX, BY, kFigure);
  at(n++); seg(BX, BY, AX, AY, kFigure);
}

// The problem 1 start's drawing; PP is 60 here, where both formulas for E agree.
void Lesson::drawStartFigure() {
  drawTriangleAbc(28);  // [28-33]
  at(34); let(PAI, R(PP));
  at(35); let(EX, AX + A2 * Cos(PAI)); let(EY, AY - A2 * Sin(PAI) * kV);
  at(36); seg(AX, AY, EX, EY, kFigure);
  at(37); let(PAI, R(PP - 60));
  at(38); let(DX, AX + A2 * Cos(PAI)); let(DY, AY + A2 * Sin(PAI) * kV);
  at(39); seg(AX, AY, DX, DY, kFigure);
  at(40); seg(EX, EY, DX, DY, kFigure);
  at(41); label(texts::kA, AX, AY + 10);
  at(42); label(texts::kB, BX + 10, BY - 20);
  at(43); label(texts::kC, CX, CY - 20);
  at(44); label(texts::kD, DX, DY + 10);
  at(45); label(texts::kE, EX + 10, EY - 20);
}

Section Lesson::problem1Redraw() {
  at(90); gosub(&Lesson::clearArea);
  drawTriangleAbc(91);  // [91-96]
  at(97); if (arrow(kDown) || arrow(kUp)) gosub(&Lesson::caeTurnedCopy);
  next();
  at(98); let(PAI, R(PP + 60));
  at(99); let(EX, AX - A2 * Cos(PAI)); let(EY, AY - A2 * Sin(PAI) * kV);
  at(100); seg(AX, AY, EX, EY, kFigure);
  at(101); let(PAI, R(PP - 60));
  at(102); let(DX, AX + A2 * Cos(PAI)); let(DY, AY + A2 * Sin(PAI) * kV);
  at(103); seg(AX, AY, DX, DY, kFigure);
  at(104); seg(EX, EY, DX, DY, kFigure);
  // The two segments to prove equal, under the labels.
  at(105); if (DD == 1) seg(CX, CY, EX, EY, kHighlight);
  next();
  at(106); if (DD == 1) seg(BX, BY, DX, DY, kHighlight);
  next();
  at(107); label(texts::kA, AX, AY + 10);
  at(108); label(texts::kB, BX + 10, BY - 20);
  at(109); label(texts::kC, CX, CY - 20);
  at(110); label(texts::kD, DX, DY + 10);
  at(111); label(texts::kE, EX + 10, EY - 20);
  at(112); if (AA == 1) drawCaeOverlay();
  next();
  at(113); if (SS == 1) drawBadOverlay();
  next();
  at(114); return jump(Section::Problem1Loop);
}

}  // namespace zukei
