// The figures' points after key sequences: whole world units where a point is only known
// roughly ("about"), exact where its value is known exactly.
#include <gtest/gtest.h>

#include <cmath>

#include "lesson_run.h"

namespace zukei::testing {
namespace {

// Half a world unit either way, so a whole number in the tables stands for what rounds to it: 399
// accepts 398.5 to 399.5.
constexpr double kAbout = 0.5;
// Besides being a tolerance, this zero picks the comparison in MatchTheFigures: a row that carries
// it is tested for equality.
constexpr double kExact = 0;

// The order of the first two fields is tied to V, which fills both from one variable's name.
struct Expect {
  const char* name;
  // A pointer to member, because the table is built before a lesson exists; it is applied later to
  // each run's own state.
  Real LessonState::*variable;
  double value;
  double tolerance;
};

// Each case runs a new lesson, so its inputs must hold the whole way from the start, not just the
// last keys.
struct PointCase {
  const char* what;
  std::vector<Input> inputs;
  std::vector<Expect> expects;
};

// Expands to two initialisers, so the comma must stay bare: {V(AX), 350, kExact} becomes {"AX",
// &LessonState::AX, 350, kExact}, the four fields of Expect.
#define V(name) #name, &LessonState::name

// One press of up takes PP1 from 60 to 63 and PP2 to 3; twenty take them to 120 and 60. From the
// first problem, the first + enters the transition at step 0 and each further one adds a step: 15
// more give PPAI 15, while 30 more, 31 presses in all, stand in the second problem.
std::vector<PointCase> pointCases() {
  return {
      {"starting triangle figure",
       keys("none"),
       {{V(AX), 350, kExact}, {V(AY), 280, kExact}, {V(CX), 150, kExact}, {V(CY), 280, kExact},
        {V(BX), 250, kAbout}, {V(BY), 124, kAbout}, {V(EX), 395, kAbout}, {V(EY), 210, kAbout},
        {V(DX), 440, kExact}, {V(DY), 280, kExact}, {V(A1), 200, kExact}, {V(A2), 90, kExact},
        {V(PP), 60, kExact}, {V(PP1), 60, kExact}}},
      {"one turn to the right",
       keys("right"),
       {{V(EX), 399, kAbout}, {V(EY), 212, kAbout}, {V(DX), 440, kAbout}, {V(DY), 284, kAbout},
        {V(PP), 63, kExact}, {V(PP1), 63, kExact}, {V(PP2), 0, kExact}}},
      {"PP 120: E where D started",
       repeat("right", 20),
       {{V(EX), 440, kExact}, {V(EY), 280, kExact}, {V(DX), 395, kAbout}, {V(DY), 350, kAbout}}},
      {"PP 0: D where E started",
       repeat("left", 20),
       {{V(DX), 395, kAbout}, {V(DY), 210, kAbout}, {V(EX), 305, kAbout}, {V(EY), 210, kAbout}}},
      {"copy of CAE turned once",
       keys("up"),
       {{V(PP1), 63, kExact}, {V(PP2), 3, kExact}, {V(EX1), 399, kAbout}, {V(EY1), 212, kAbout},
        {V(CX1), 150, kAbout}, {V(CY1), 271, kAbout}}},
      {"copy of CAE on BAD",
       repeat("up", 20),
       {{V(PP1), 120, kExact}, {V(PP2), 60, kExact}, {V(EX1), 440, kExact}, {V(EY1), 280, kExact},
        {V(CX1), 250, kAbout}, {V(CY1), 124, kAbout}}},
      {"copy of CAE turned twenty times back",
       repeat("down", 20),
       {{V(CX1), 250, kAbout}, {V(CY1), 436, kAbout}, {V(EX1), 305, kAbout}, {V(EY1), 210, kAbout}}},
      {"three turns of the copy then a turn of ADE",
       keys("up up up") + keys("right"),
       {{V(PP), 63, kExact}, {V(PP1), 63, kExact}, {V(PP2), 0, kExact}}},
      {"transition step 0",
       keys("+"),
       {{V(BX), 250, kAbout}, {V(BY), 124, kAbout}, {V(CX), 150, kAbout}, {V(CY), 280, kAbout},
        {V(DX), 150, kAbout}, {V(DY), 280, kAbout}, {V(EX), 440, kAbout}, {V(EY), 280, kAbout},
        {V(FX), 440, kAbout}, {V(FY), 280, kAbout}, {V(GX), 395, kAbout}, {V(GY), 210, kAbout}}},
      {"transition step 15",
       keys("+") + repeat("+", 15),
       {{V(PPAI), 15, kExact}, {V(BX), 298, kAbout}, {V(BY), 106, kAbout}, {V(CX), 150, kAbout},
        {V(CY), 190, kAbout}, {V(DX), 150, kAbout}, {V(DY), 280, kAbout}, {V(EX), 440, kAbout},
        {V(EY), 280, kAbout}, {V(FX), 451, kAbout}, {V(FY), 242, kAbout}, {V(GX), 373, kAbout},
        {V(GY), 202, kAbout}}},
      {"transition step 30, drawn after a return from the second problem",
       keys("+") + repeat("+", 30) + keys("-"),
       {{V(PPAI), 30, kExact}, {V(BX), 350, kAbout}, {V(BY), 100, kAbout}, {V(CX), 150, kAbout},
        {V(CY), 100, kAbout}, {V(DX), 150, kAbout}, {V(DY), 280, kAbout}, {V(EX), 440, kAbout},
        {V(EY), 280, kAbout}, {V(FX), 440, kAbout}, {V(FY), 199, kAbout}, {V(GX), 350, kAbout},
        {V(GY), 199, kAbout}}},
      {"problem 2 start",
       keys("+") + repeat("+", 30),
       {{V(AX), 350, kExact}, {V(AY), 280, kExact}, {V(BX), 350, kAbout}, {V(BY), 100, kAbout},
        {V(CX), 150, kAbout}, {V(CY), 100, kAbout}, {V(DX), 150, kExact}, {V(DY), 280, kExact},
        {V(EX), 440, kExact}, {V(EY), 280, kExact}, {V(FX), 440, kAbout}, {V(FY), 199, kAbout},
        {V(GX), 350, kAbout}, {V(GY), 199, kAbout}, {V(PP), 0, kExact}, {V(PPAIBAK), 30, kExact},
        {V(I), 1501, kExact}, {V(A2X), 0, kExact}, {V(A2Y), 0, kExact}, {V(A2G), 28, kAbout}}},
      {"problem 2 turned once to the right",
       keys("+") + repeat("+", 30) + keys("right"),
       {{V(PP), 3, kExact}, {V(EX), 440, kAbout}, {V(EY), 284, kAbout}, {V(GX), 355, kAbout},
        {V(GY), 199, kAbout}}},
      {"problem 2 copy of ADG on ABE",
       keys("+") + repeat("+", 30) + keys("right left") + repeat("up", 30),
       {{V(PP2), 90, kExact}, {V(CX1), 350, kAbout}, {V(CY1), 100, kAbout},
        {V(EX1), 440, kAbout}, {V(EY1), 280, kAbout}}},
  };
}

// The state is read once the keys have run out. A lesson that ended by itself would stop the whole
// test at the ranOut check, whereas a wrong value is reported and the remaining rows are still
// compared.
TEST(LessonPoints, MatchTheFigures) {
  for (const PointCase& c : pointCases()) {
    LessonRun run(c.inputs);
    ASSERT_TRUE(run.ranOut) << c.what;
    for (const Expect& e : c.expects) {
      const double got = run.state().*(e.variable);
      if (e.tolerance == kExact) {
        EXPECT_EQ(got, e.value) << c.what << ": " << e.name;
      } else {
        EXPECT_NEAR(got, e.value, e.tolerance) << c.what << ": " << e.name;
      }
    }
  }
}

// Labels where the first problem and the second problem put them.
TEST(LessonPoints, LabelsAtTheStartAndInTheSecondProblem) {
  struct LabelCase {
    const char* what;
    std::vector<Input> inputs;
    std::vector<Label> expected;  // in drawing order, from the last figure drawn
  };
  // Labels stand beside their points, not on them: in the first problem B is near (250, 124) and
  // its label at (260, 104).
  const std::vector<LabelCase> cases = {
      {"first problem start", keys("none"),
       {{"Ａ", 350, 290, 15}, {"Ｂ", 260, 104, 15}, {"Ｃ", 150, 260, 15}, {"Ｄ", 440, 290, 15},
        {"Ｅ", 405, 190, 15}}},
      {"second problem start", keys("+") + repeat("+", 30),
       {{"Ａ", 350, 290, 15}, {"Ｂ", 360, 80, 15}, {"Ｃ", 150, 80, 15}, {"Ｄ", 150, 290, 15},
        {"Ｅ", 450, 260, 15}, {"Ｆ", 440, 179, 15}, {"Ｇ", 350, 209, 15}}},
  };
  for (const LabelCase& c : cases) {
    LessonRun run(c.inputs);
    const auto& labels = run.console.labels;
    // Guards the index below: sizes are unsigned, so with too few labels the subtraction would
    // wrap to a huge number.
    ASSERT_GE(labels.size(), c.expected.size()) << c.what;
    for (size_t i = 0; i < c.expected.size(); ++i) {
      // Counts back from the end to pass over labels of earlier redraws: with 12 labels and 5
      // expected, i = 0 reads index 7.
      const Label& got = labels[labels.size() - c.expected.size() + i];
      EXPECT_EQ(got.text, c.expected[i].text) << c.what;
      EXPECT_NEAR(got.x, c.expected[i].x, kAbout) << c.what << " " << got.text;
      EXPECT_NEAR(got.y, c.expected[i].y, kAbout) << c.what << " " << got.text;
      EXPECT_EQ(got.colour, c.expected[i].colour) << c.what << " " << got.text;
    }
  }
}

// The f suffix matters: 0.45 has no exact binary form, so 0.45f and the double 0.45 are different
// numbers, and these comparisons allow no tolerance.
TEST(LessonPoints, SideOfTheSmallTriangleIsExactly90) {
  LessonRun run(keys("none"));
  EXPECT_EQ(run.state().A2.value(), 90.0f);
  EXPECT_EQ(run.state().HABA.value(), 0.45f);
}

}  // namespace
}  // namespace zukei::testing
