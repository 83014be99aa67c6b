// The lesson's run loop and its statement helpers.
#include "lesson.h"

#include "lesson_program.h"

namespace zukei {

int runLesson(Console& console) {
  Lesson lesson(console);
  return lesson.run();
}

int Lesson::run() {
  Section section = Section::StartUp;
  while (section != Section::End) {
    switch (section) {
      case Section::StartUp: section = startUp(); break;
      case Section::Problem1Start: section = problem1Start(); break;
      case Section::Problem1Loop: section = problem1Loop(); break;
      case Section::Problem1Redraw: section = problem1Redraw(); break;
      case Section::TransitionEntry: section = transitionEntry(); break;
      case Section::TransitionLoop: section = transitionLoop(); break;
      case Section::Problem2Start: section = problem2Start(); break;
      case Section::Problem2Loop: section = problem2Loop(); break;
      case Section::Problem2Redraw: section = problem2Redraw(); break;
      case Section::End: break;
    }
  }
  return 0;  // the runtime's exit code after PsEND
}

// The arrows of both polling loops, one line each: ← and → turn the figure and put the copy
// back on its triangle; ↑ and ↓ turn only the copy.
void Lesson::arrowKeys(int firstLine) {
  at(firstLine); if (arrow(kLeft)) { let(PP, PP - IN); let(PP1, PP); let(PP2, 0); }
  next();
  at(firstLine + 1); if (arrow(kRight)) { let(PP, PP + IN); let(PP1, PP); let(PP2, 0); }
  next();
  at(firstLine + 2); if (arrow(kUp)) { let(PP1, PP1 + IN); let(PP2, PP2 + IN); }
  next();
  at(firstLine + 3); if (arrow(kDown)) { let(PP1, PP1 - IN); let(PP2, PP2 - IN); }
  next();
}

void Lesson::seg(double x1, double y1, double x2, double y2, int colour) {
  c_.PsLINE(0, 0, float(x1), float(y1), 0, float(x2), float(y2), 0, colour, 0, 0, -1, 7);
  next();
}

void Lesson::label(const char* letter, double x, double y, int colour) {
  c_.PbFldConst(letter);
  c_.PsSYMBOL40(0, 0, float(x), float(y), 1, 1, colour, 0, 0, 1);
  next();
}

// LOCATE and PRINT: two statements on the line.
void Lesson::print(const texts::TextLine& line) {
  c_.PsLOCATE(0, line.column, line.row, 0, 3);
  next();
  c_.PsPRINTs(0);
  c_.PbFldConst(line.text);
  c_.PsPRINT5(line.flag);
  c_.PsPRINTend();
  next();
}

void Lesson::textColour(int colour) {
  c_.PsCOLOR(0, colour, 0, 0, 0, 1);
  next();
}

}  // namespace zukei
