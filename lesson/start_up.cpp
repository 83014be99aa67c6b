// Start-up and the problem 1 start up to its text: registration, world coordinates,
// colours, the reset of the lesson state and the first problem's text.
#include "lesson.h"
#include "lesson_program.h"

namespace zukei {

ModuleDescription describeModule(const LessonState& state) {
  ModuleDescription module{kModuleName, &state, {}};
#define ZUKEI_DESCRIBE_REAL(name) \
  module.variables.push_back({#name, ModuleVariable::Type::Real, &state.name});
  ZUKEI_LESSON_REALS(ZUKEI_DESCRIBE_REAL)
#undef ZUKEI_DESCRIBE_REAL
  module.variables.push_back({"A", ModuleVariable::Type::Text, &state.A});
  return module;
}

Section Lesson::startUp() {
  // Registration with the runtime, before the first line.
  const ModuleDescription module = describeModule(*this);
  c_.PbSetMcbMain(module);
  c_.PbSetMcb(module);
  next();

  at(1); c_.PsWINDOW1(0, 0, 0.0f, 0.0f, 0, 639.0f, 399.0f); next();  // world (0,0)-(639,399)
  at(2); c_.PsCOLOR(0, 7, 0, 7, 0, 15); next();                      // text colour 7
  return Section::Problem1Start;
}

Section Lesson::problem1Start() {
  at(13); c_.PsCLS(0, 0); next();
  at(14); c_.PsLOCATE(0, 0, 0, 0, 4); next();  // hide the cursor

  // Reset of the lesson state.
  at(15); let(IN, 3); let(SS, 0); let(AA, 0); let(DD, 0);
  at(16); let(AX, 350); let(AY, 280);
  at(17); let(DX, 150); let(DY, 280);
  at(18); let(A1, AX - DX);
  at(19); let(HABA, 0.45);
  at(20); let(A2, A1 * HABA);
  at(21); let(IROIRO, 4); let(HANKEI, 3); let(HAN, 10); let(PP2, 0);
  at(22); let(PP, 60); let(PP1, PP);

  printProblem1Text(23);  // [23-27]

  drawStartFigure();  // [28-45]
  return Section::Problem1Loop;
}

// The problem text: the first two lines in the colour in force, the third in 7. From the
// problem 1 start one line each from firstLine; from the transition all on its line.
void Lesson::printProblem1Text(int firstLine) {
  const auto atLine = [&](int offset) {
    if (firstLine > 0) at(firstLine + offset);
  };
  atLine(0); print(texts::kProblem1[0]);
  atLine(1); print(texts::kProblem1[1]);
  atLine(2); textColour(7);
  atLine(3); print(texts::kProblem1[2]);
  atLine(4); textColour(7);
}

}  // namespace zukei
