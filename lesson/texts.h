// Every text and label the lesson shows.
#pragma once

#include <array>

namespace zukei::texts {

// A line of text on the text grid and the print flag it goes out with.
struct TextLine {
  int column;
  int row;
  const char* text;
  int flag;
};

extern const std::array<TextLine, 3> kProblem1;
extern const TextLine kPenLegend;
extern const TextLine kTurnHelp;
extern const std::array<TextLine, 4> kHint;
extern const std::array<TextLine, 4> kProblem2;

// Vertex labels, full-width letters.
extern const char* const kA;
extern const char* const kB;
extern const char* const kC;
extern const char* const kD;
extern const char* const kE;
extern const char* const kF;
extern const char* const kG;

}  // namespace zukei::texts
