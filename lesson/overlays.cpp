// The congruent-triangle aids of the first problem: the overlays of triangles CAE and BAD,
// and the copy of CAE that ↑ and ↓ turn about A onto BAD.
#include "lesson_program.h"

namespace zukei {

namespace {

constexpr int kCaeColour = 13;
constexpr int kBadColour = 11;

struct Vertex {
  float x, y;
};

// A closed triangle through p1, p2, p3 (and back to p1) as PsCONNECT takes it: the four
// points of the list in address order last first, each as y, x, 0.
ConnectBlock triangleBlock(int colour, Vertex p1, Vertex p2, Vertex p3) {
  ConnectBlock block;
  block.listWords = 13;
  block.pointCount = 4;
  block.flags = {-1, 0, 0, -1};
  block.colour = colour;
  const Vertex lastFirst[4] = {p1, p3, p2, p1};
  for (int i = 0; i < 4; ++i) block.points[i] = {lastFirst[i].y, lastFirst[i].x, 0};
  block.terminator = 0;
  return block;
}

}  // namespace

void Lesson::drawCaeOverlay() {
  c_.PsCONNECT(triangleBlock(kCaeColour, {CX.value(), CY.value()}, {AX.value(), AY.value()},
                              {EX.value(), EY.value()}));
  next();
}

void Lesson::drawBadOverlay() {
  c_.PsCONNECT(triangleBlock(kBadColour, {BX.value(), BY.value()}, {AX.value(), AY.value()},
                              {DX.value(), DY.value()}));
  next();
}

void Lesson::caeTurnedCopy() {
  at(122); let(PAI, R(PP1 + 60));
  at(123); let(PAI5, R(180 + PP2));
  at(124); let(EX1, AX - A2 * Cos(PAI)); let(EY1, AY - A2 * Sin(PAI) * kV);
  at(125); let(CX1, AX + A1 * Cos(PAI5)); let(CY1, AY + A1 * Sin(PAI5) * kV);
  at(126); seg(AX, AY, CX1, CY1, kHighlight);
  at(127); seg(CX1, CY1, EX1, EY1, kHighlight);
  at(128); seg(EX1, EY1, AX, AY, kHighlight);
  at(129); next();  // return
}

}  // namespace zukei
