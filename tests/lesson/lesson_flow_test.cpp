// How the lesson moves between its sections and what its keys do to the state.
#include <gtest/gtest.h>

#include "lesson.h"
#include "lesson_run.h"

namespace zukei::testing {
namespace {


std::vector<Input> press(int x, int y) { return {{"", true, x, y, true}}; }
std::vector<Input> release() { return {{"", true, 0, 0, false}}; }

TEST(LessonFlow, StartRegistersTheModuleAndPrintsTheProblem) {
  LessonRun run(keys("none"));
  EXPECT_EQ(run.console.moduleName, kModuleName);
  EXPECT_EQ(run.console.clears, 1);
  ASSERT_GE(run.console.printed.size(), 3u);
  EXPECT_EQ(run.console.printed[0].text, texts::kProblem1[0].text);
  EXPECT_EQ(run.console.printed[2].row, 3);
  // Every key test is false before a key: no redraw.
  EXPECT_EQ(run.console.boxes, 0);
  EXPECT_EQ(run.state().A, "");
}

TEST(LessonFlow, HintColourCarriesOverARestart) {
  LessonRun run(keys("3 9 none"));
  const auto& p = run.console.printed;
  // After "9": the first two problem lines in 15 (set by "3"), the third in 7, then the
  // loop's texts in 7.
  std::vector<Printed> afterRestart;
  bool seenRestart = false;
  int problemLines = 0;
  for (const Printed& line : p) {
    if (line.text == texts::kProblem1[0].text && ++problemLines == 2) seenRestart = true;
    if (seenRestart) afterRestart.push_back(line);
  }
  ASSERT_GE(afterRestart.size(), 5u);
  EXPECT_EQ(afterRestart[0].colour, 15);
  EXPECT_EQ(afterRestart[1].colour, 15);
  EXPECT_EQ(afterRestart[2].colour, 7);
  EXPECT_EQ(afterRestart[3].text, texts::kPenLegend.text);
  EXPECT_EQ(afterRestart[3].colour, 7);
  EXPECT_EQ(afterRestart[4].colour, 7);
}

TEST(LessonFlow, RestartResetsPenTogglesAndTurns) {
  LessonRun run(keys("4 5 5 a s d right up 9"));
  const Lesson& s = run.state();
  EXPECT_EQ(s.IROIRO, 4);
  EXPECT_EQ(s.HANKEI, 3);
  EXPECT_EQ(s.AA, 0);
  EXPECT_EQ(s.SS, 0);
  EXPECT_EQ(s.DD, 0);
  EXPECT_EQ(s.PP, 60);
  EXPECT_EQ(s.PP2, 0);
  EXPECT_EQ(run.console.clears, 2);
}

TEST(LessonFlow, PenKeysStayInTheirRanges) {
  struct Case {
    std::vector<Input> inputs;
    double iroiro, hankei;
  };
  const Case cases[] = {
      {repeat("4", 7), 4, 3},
      {repeat("4", 4), 1, 3},
      {repeat("5", 3), 4, 6},
      {repeat("5", 12), 4, 10},
      {repeat("6", 5), 4, 1},
  };
  for (const Case& c : cases) {
    LessonRun run(c.inputs);
    EXPECT_EQ(run.state().IROIRO, c.iroiro);
    EXPECT_EQ(run.state().HANKEI, c.hankei);
  }
}

TEST(LessonFlow, MarkerCirclesFollowThePointerAndThePen) {
  // The key of a pass takes effect after that pass's circle.
  LessonRun run(press(200, 100) + keys("4 4 5") + release() + keys("none") +
                repeat("4", 5) + press(10, 20) + keys("none"));
  const auto& circles = run.console.circles;
  ASSERT_EQ(circles.size(), 4u);
  EXPECT_EQ(circles[0].x, 200.0f);
  EXPECT_EQ(circles[0].y, float(100 * double(0.899f)));
  EXPECT_EQ(circles[0].colour, 9);
  EXPECT_EQ(circles[0].r, 3.0f);
  EXPECT_EQ(circles[1].colour, 11);
  EXPECT_EQ(circles[2].colour, 13);
  EXPECT_EQ(circles[2].r, 3.0f);
  // Five more presses of "4" from step 6: 7, 1, 2, 3, 4, giving colour 9; radius 4.
  EXPECT_EQ(circles[3].colour, 9);
  EXPECT_EQ(circles[3].r, 4.0f);
  EXPECT_EQ(circles[3].y, float(20 * double(0.899f)));
}

TEST(LessonFlow, TogglesFlipAndDrawTheirOverlays) {
  LessonRun run(keys("a"));
  ASSERT_EQ(run.console.polygons.size(), 1u);
  const ConnectBlock& b = run.console.polygons[0];
  const Lesson& s = run.state();
  EXPECT_EQ(b.listWords, 13);
  EXPECT_EQ(b.pointCount, 4);
  EXPECT_EQ(b.flags, (std::array<int32_t, 4>{-1, 0, 0, -1}));
  EXPECT_EQ(b.colour, 13);
  // C, E, A, C as y, x: the last point first.
  const float expected[4][2] = {{s.CY.value(), s.CX.value()}, {s.EY.value(), s.EX.value()},
                                {s.AY.value(), s.AX.value()}, {s.CY.value(), s.CX.value()}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(b.points[i].y, expected[i][0]);
    EXPECT_EQ(b.points[i].x, expected[i][1]);
    EXPECT_EQ(b.points[i].zero, 0);
  }
  EXPECT_EQ(b.terminator, 0);

  LessonRun twice(keys("a A"));
  EXPECT_EQ(twice.state().AA, 0);
  EXPECT_EQ(twice.console.polygons.size(), 1u);  // the second redraw draws none

  LessonRun both(keys("a s"));
  ASSERT_EQ(both.console.polygons.size(), 3u);  // CAE; then CAE and BAD, CAE first
  EXPECT_EQ(both.console.polygons[1].colour, 13);
  EXPECT_EQ(both.console.polygons[2].colour, 11);
}

TEST(LessonFlow, KeysWithoutMeaningChangeNothing) {
  LessonRun run(keys("7 space - x 3 3"));
  EXPECT_EQ(run.console.boxes, 0);  // no redraw
  EXPECT_EQ(run.state().PP, 60);
  EXPECT_EQ(run.state().PPAI, 0);
}

TEST(LessonFlow, OneEndsTheRunFromEitherProblem) {
  LessonRun first(keys("1"));
  EXPECT_TRUE(first.console.ended);
  EXPECT_EQ(first.status, 0);
  EXPECT_FALSE(first.ranOut);

  LessonRun second(keys("+") + repeat("+", 30) + keys("1"));
  EXPECT_TRUE(second.console.ended);
  EXPECT_EQ(second.status, 0);

  // In the transition "1" only redraws the same step.
  LessonRun transition(keys("+ 1"));
  EXPECT_FALSE(transition.console.ended);
  EXPECT_TRUE(transition.ranOut);
}

TEST(LessonFlow, MinusAtStepZeroReturnsWithTheCopyTurnWhole) {
  LessonRun run(keys("up up + -"));
  const Lesson& s = run.state();
  EXPECT_EQ(s.PPAI, -1);
  EXPECT_EQ(s.PP2, 0);
  EXPECT_EQ(s.PP1, s.PP + s.PP2);
  // Back in the first problem, the figure is as before the transition.
  EXPECT_NEAR(s.EX, 395, 0.5);
  EXPECT_NEAR(s.EY, 210, 0.5);
  EXPECT_EQ(s.DX, 440);
  // The next ↑ turns the copy from CAE itself: its E and C turned by the same 3 degrees.
  LessonRun next(keys("up up + - up"));
  EXPECT_EQ(next.state().PP1, 63);
  EXPECT_EQ(next.state().PP2, 3);
  EXPECT_NEAR(next.state().EX1, 399, 0.5);
  EXPECT_NEAR(next.state().CY1, 271, 0.5);
}

TEST(LessonFlow, TransitionCopyStaysUnderTheNextFigureOnly) {
  const auto toStep5 = keys("+") + repeat("+", 5);
  LessonRun base(toStep5);
  LessonRun up(toStep5 + keys("up"));
  LessonRun upThenOther(toStep5 + keys("up x"));
  // ↑: one clear for the copy, none for the pass drawn over it; "x" clears it away.
  EXPECT_EQ(up.console.boxes, base.console.boxes + 1);
  EXPECT_EQ(upThenOther.console.boxes, up.console.boxes + 1);
  const Lesson& s = up.state();
  EXPECT_EQ(s.PPAI, 5);
  EXPECT_EQ(s.PP1, 5 + 3);
  EXPECT_EQ(s.PP2, 3);
  // The copy's three sides in colour 9 come right after its clear, before the figure.
  const auto& segs = up.console.segments;
  const size_t copyStart = base.console.segments.size();
  ASSERT_GT(segs.size(), copyStart + 3);
  for (size_t i = copyStart; i < copyStart + 3; ++i) EXPECT_EQ(segs[i].colour, 9);
  EXPECT_EQ(segs[copyStart].x2, s.DX1.value());
  EXPECT_EQ(segs[copyStart + 3].colour, 15);
}

TEST(LessonFlow, SecondProblemReturnsAndRestarts) {
  const auto toProblem2 = keys("+") + repeat("+", 30);
  {
    LessonRun run(toProblem2 + keys("right -"));  // back at step 30, turned by 3
    EXPECT_EQ(run.state().PPAI, 30);
    EXPECT_EQ(run.state().PP, 63);
  }
  {
    LessonRun run(toProblem2 + keys("- - x"));  // step 29, then step 29 redrawn
    EXPECT_EQ(run.state().PPAI, 29);
  }
  {
    // "+" at step 30 goes on to the second problem, which saves step 30 again, not 31: "-"
    // and "+" in turn never climb past the square figure.
    LessonRun run(toProblem2 + repeat("- +", 5) + keys("-"));
    EXPECT_EQ(run.state().PPAI, 30);
    EXPECT_EQ(run.state().PPAIBAK, 30);
    for (const Segment& segment : run.console.segments) {
      EXPECT_GE(segment.y1, 70) << "drawn above the figure area";
      EXPECT_GE(segment.y2, 70) << "drawn above the figure area";
    }
  }
  {
    LessonRun run(toProblem2 + keys("9"));
    EXPECT_EQ(run.console.clears, 2);
    EXPECT_EQ(run.state().PP, 60);
    EXPECT_EQ(run.state().PPAI, 30);  // kept by the restart
  }
  {
    // ↑ before any ← or →: the copy starts from the transition's PP1 (30), not from G.
    LessonRun run(toProblem2 + keys("up"));
    EXPECT_EQ(run.state().PP1, 33);
    EXPECT_EQ(run.state().PP2, 3);
  }
}

TEST(LessonFlow, SecondProblemPausesWithMessageChecks) {
  LessonRun before(keys("+") + repeat("+", 29));
  LessonRun after(keys("+") + repeat("+", 30));
  // The start of the second problem makes its 1500-count pause of message checks.
  EXPECT_GT(after.console.checks - before.console.checks, 1500);
  EXPECT_EQ(after.state().I, 1501);
}

}  // namespace
}  // namespace zukei::testing
