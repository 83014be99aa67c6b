// The lesson as a state machine over its sections. Each section runs its statements and
// gives the section that follows; subroutines are plain member functions on the state.
//
// Every line starts with at(n), which hands its statement number to the runtime, and every
// statement ends with next(), which lets the runtime handle pending messages. The statement
// helpers below (let, seg, label, print, ...) end themselves; an IF statement ends with an
// explicit next() after its test.
#pragma once

#include <cmath>
#include <string>

#include "console.h"
#include "lesson_state.h"
#include "texts.h"

namespace zukei {

enum class Section {
  StartUp,
  Problem1Start,
  Problem1Loop,
  Problem1Redraw,
  TransitionEntry,
  TransitionLoop,
  Problem2Start,
  Problem2Loop,
  Problem2Redraw,
  End,
};

// Key codes of the arrow keys as the console gives them.
constexpr int kRight = 28;
constexpr int kLeft = 29;
constexpr int kUp = 30;
constexpr int kDown = 31;

// The transition's bend step that shows the square figure and hands over to the second
// problem.
constexpr int kSquareStep = 30;

// Colours the figures use.
constexpr int kFigure = 15;
constexpr int kHighlight = 9;  // the segments to prove equal and the turned copies
constexpr int kErase = 0;

// Statement numbers of the pen steps in a polling loop.
struct PenLines {
  int legend, button, marker, colourKey, colourWrap, largerKey, smallerKey;
};

// The module description the lesson registers at its start-up: its name and the places of
// its variables in state.
ModuleDescription describeModule(const LessonState& state);

class Lesson : public LessonState {
 public:
  explicit Lesson(Console& console) : c_(console) {}
  int run();

  // The sections, one pass each (statement numbers in brackets).
  Section startUp();         // [1-12]   start_up.cpp
  Section problem1Start();   // [13-54]  start_up.cpp, figure in triangle_figure.cpp
  Section problem1Loop();    // [55-88]  first_problem_loop.cpp
  Section problem1Redraw();  // [89-119] triangle_figure.cpp
  Section transitionEntry();  // [137-143] transition.cpp
  Section transitionLoop();   // [145-204] transition.cpp
  Section problem2Start();    // [206-259] second_problem.cpp
  Section problem2Loop();     // [260-288] second_problem.cpp
  Section problem2Redraw();   // [290-322] second_problem.cpp

  // The subroutines.
  void caeTurnedCopy();     // [121-134] overlays.cpp
  void squareTurnedCopy();  // [324-337] second_problem.cpp
  void clearArea();         // [340-342] marker_pen.cpp
  void thirdVertex();       // [344-350] second_problem.cpp
  void marker();            // [352-355] marker_pen.cpp

 private:
  // Parts of sections, each in the file of its figure.
  void drawStartFigure();           // problem 1 start, triangle_figure.cpp
  void drawTriangleAbc(int firstLine);  // problem 1 start and redraw, triangle_figure.cpp
  void arrowKeys(int firstLine);        // both polling loops, lesson.cpp
  void drawCaeOverlay();            // problem 1 redraw, overlays.cpp
  void drawBadOverlay();            // problem 1 redraw, overlays.cpp
  void drawSquaresAndLabels(int firstLine);  // problem 2 start and redraw
  // Problem 1 start (lines from firstLine) and the transition's way back (0: on its line).
  void printProblem1Text(int firstLine = 0);  // start_up.cpp
  void penLegend(const PenLines& lines);            // marker_pen.cpp
  void penButtonAndKeys(const PenLines& lines);     // marker_pen.cpp

  // Statement trace.
  void at(int statement) { c_.PbSetCurLineDbg(statement); }
  void next() { c_.PbCheckTrapMsg(); }
  Section jump(Section to) {
    next();
    return to;
  }
  void gosub(void (Lesson::*subroutine)()) {
    (this->*subroutine)();
    next();
  }

  // Statements.
  void let(Real& variable, double value) {
    variable = value;
    next();
  }
  void seg(double x1, double y1, double x2, double y2, int colour);
  void label(const char* letter, double x, double y, int colour = kFigure);
  void print(const texts::TextLine& line);
  // Empties a whole text row: the empty text at column 0 with print flag 0.
  void emptyRow(int row) { print({0, row, "", 0}); }
  void textColour(int colour);

  // Tests on the key of this pass.
  bool key(const char* text) const { return A == text; }
  bool arrow(int code) { return A == c_.PfCHR24(1, code); }
  bool anyArrow() { return arrow(kRight) || arrow(kLeft) || arrow(kUp) || arrow(kDown); }

  Console& c_;
};

// Degrees to radians, by the lesson's own constant.
inline double R(double degrees) { return degrees * 0.017453292222222222; }
// The vertical factor every vertical offset is multiplied by, as stored in single precision.
constexpr double kV = double(0.899f);
// The large triangle's 60 degrees, given directly in radians.
constexpr double kSixtyDegrees = 1.0471976;

inline double Cos(double radians) { return std::cos(radians); }
inline double Sin(double radians) { return std::sin(radians); }
// A toggle's flip: the integer remainder of the sum on division by 2.
inline double mod2(double whole) { return std::fmod(whole, 2.0); }

}  // namespace zukei
