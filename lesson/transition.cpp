// The transition: bends the triangle figure step by step into the figure of two squares
// ("+" forward, "-" back), waiting for each key; step 30 starts the second problem.
#include "lesson_program.h"

namespace zukei {

Section Lesson::transitionEntry() {
  // Erase the triangle figure's labels where the first problem drew them.
  at(137); label(texts::kA, AX, AY + 10, kErase);
  at(138); label(texts::kB, BX + 10, BY - 20, kErase);
  at(139); label(texts::kC, CX, CY - 20, kErase);
  at(140); label(texts::kD, DX, DY + 10, kErase);
  at(141); label(texts::kE, EX + 10, EY - 20, kErase);
  // And the first problem's turning help and hint, which belong to its figure only.
  emptyRow(texts::kTurnHelp.row);
  for (const texts::TextLine& line : texts::kHint) emptyRow(line.row);
  // E takes the first problem's D, D its C; C is kept to rise from.
  at(142); let(EX, DX); let(EY, DY); let(CCX, CX); let(CCY, CY);
  at(143); let(DX, CX); let(DY, CY);
  return Section::TransitionLoop;
}

Section Lesson::transitionLoop() {
  // After ↑ or ↓ the turned copy drawn at the end of the last pass stays under the figure.
  at(145); if (!arrow(kUp) && !arrow(kDown)) gosub(&Lesson::clearArea);
  next();
  at(146); let(PAI, R(120 - PPAI));
  at(147); let(BX, AX + Cos(PAI) * A1); let(BY, AY - Sin(PAI) * A1 * kV);
  at(148); let(CY, CCY - A1 * kV * PPAI / 30); let(CX, CCX);
  at(149); seg(AX, AY, BX, BY, kFigure);
  at(150); seg(BX, BY, CX, CY, kFigure);
  at(151); seg(CX, CY, DX, DY, kFigure);
  at(152); seg(DX, DY, AX, AY, kFigure);
  at(153); let(PAI, R(PP + 60 - PPAI));
  at(154); let(GX, AX - A2 * Cos(PAI)); let(GY, AY - A2 * Sin(PAI) * kV);
  at(155); seg(AX, AY, GX, GY, kFigure);
  at(156); let(PAI, R(PP - 60 - PPAI + 60 - PPAI));
  at(157); let(FX, GX + A2 * Cos(PAI)); let(FY, GY + A2 * Sin(PAI) * kV);
  at(158); seg(EX, EY, FX, FY, kFigure);
  at(159); seg(GX, GY, FX, FY, kFigure);
  at(160); seg(EX, EY, AX, AY, kFigure);
  at(161); seg(DX, DY, GX, GY, kHighlight);
  at(162); seg(BX, BY, EX, EY, kHighlight);
  at(163); label(texts::kA, AX, AY + 10);
  at(164); label(texts::kB, BX + 10, BY - 20);
  at(165); label(texts::kC, CX, CY - 20);
  at(166); label(texts::kD, DX, DY + 10);
  at(167); label(texts::kF, FX, FY + 10);
  at(168); label(texts::kG, GX + 10, GY - 20);
  at(169); label(texts::kE, EX + 10, EY - 20);

  at(170); A = c_.PfINPUT241(0, 1); next();
  at(171); if (key("+")) { let(PPAI, PPAI + 1); let(PP1, PPAI); let(PP2, 0); }
  next();
  at(172); if (key("-") && PPAI >= 0) { let(PPAI, PPAI - 1); let(PP1, PPAI); let(PP2, 0); }
  next();
  // "-" at step 0: back to the first problem, its copy's turn made whole again first, and
  // its text printed again over what the second problem may have left in rows 0 to 3.
  at(173);
  if (key("-") && PPAI < 0) {
    let(PP1, PP + PP2);
    emptyRow(0);
    printProblem1Text();
    return jump(Section::Problem1Redraw);
  }
  next();
  at(174); if (arrow(kUp)) { let(PP1, PP1 + IN); let(PP2, PP2 + IN); }
  next();
  at(175); if (arrow(kDown)) { let(PP1, PP1 - IN); let(PP2, PP2 - IN); }
  next();
  at(176); if (PPAI >= kSquareStep) return jump(Section::Problem2Start);
  next();
  at(177); if (!arrow(kUp) && !arrow(kDown)) return jump(Section::TransitionLoop);
  next();

  // The turned copy, drawn under the next pass's figure.
  at(178); gosub(&Lesson::clearArea);
  at(179); let(PAI, R(PP1 + 90)); let(PAI5, R(180 + PP2));
  at(180); let(EX1, AX - A2 * Cos(PAI)); let(EY1, AY - A2 * Sin(PAI) * kV);
  at(181); let(DX1, AX + A1 * Cos(PAI5)); let(DY1, AY + A1 * Sin(PAI5) * kV);
  at(182); seg(AX, AY, DX1, DY1, kHighlight);
  at(183); seg(DX1, DY1, EX1, EY1, kHighlight);
  at(184); seg(EX1, EY1, AX, AY, kHighlight);
  at(185); return jump(Section::TransitionLoop);
}

}  // namespace zukei
