// A reproducible stream of drawing as the lesson makes it, and worse: pen trails, figure
// redraws that start with the figure-area box, shapes reaching off the world, labels, and
// boxes and big circles that hide what went before.
#pragma once

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "primitive.h"
#include "screen.h"

namespace zukei::test {

class RandomDrawing {
 public:
  explicit RandomDrawing(unsigned seed) : random_(seed) {}

  // The next primitives: usually one, a whole figure for a redraw.
  std::vector<Primitive> next() {
    const int pick = uniform(0, 99);
    if (pick < 45) return {penMark()};
    if (pick < 50) return figure();
    if (pick < 63) return {segment()};
    if (pick < 72) return {circle(uniform(1, 40))};
    if (pick < 80) return {polygon()};
    if (pick < 87) return {label()};
    if (pick < 95) return {box()};
    if (pick < 97) return {circle(uniform(60, 200))};
    return {trailAbove()};
  }

  // One mark of a pen trail that wanders about without a redraw.
  Primitive penMark() {
    penX_ = std::clamp(penX_ + real(-6, 6), -5.0f, 645.0f);
    penY_ = std::clamp(penY_ + real(-6, 6), -5.0f, 405.0f);
    return circleAt({penX_, penY_}, penRadius_, penColour_);
  }

  int uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  float real(float low, float high) {
    return std::uniform_real_distribution<float>(low, high)(random_);
  }

 private:
  int colour() { return uniform(0, 15); }
  WorldPoint point() { return {real(-40, 680), real(-40, 440)}; }

  Primitive trailAbove() {  // marks over the problem text, which no redraw clears
    return circleAt({real(0, 639), real(0, 66)}, float(uniform(1, 4)), uniform(1, 15));
  }
  Primitive circle(int radius) { return circleAt(point(), float(radius), colour()); }
  static Primitive circleAt(WorldPoint centre, float radius, int colour) {
    return {Primitive::Kind::Circle, colour, {centre}, radius, {}};
  }
  Primitive segment() {
    return {Primitive::Kind::Segment, colour(), {point(), point()}, 0, {}};
  }
  Primitive polygon() {
    std::vector<WorldPoint> points;
    const WorldPoint centre = point();
    for (int i = uniform(3, 4); i > 0; --i)
      points.push_back({centre.x + real(-120, 120), centre.y + real(-120, 120)});
    return {Primitive::Kind::Polygon, colour(), points, 0, {}};
  }
  Primitive label() {
    static const char* const texts[] = {"Ａ", "Ｂ", "C", "ＤＥ", "ｱ", "△ＡＢＣ"};
    return {Primitive::Kind::Text, uniform(1, 15), {point()}, 0, texts[uniform(0, 5)]};
  }
  Primitive box() {
    const WorldPoint a = point();
    const WorldPoint b = point();
    return boxOf({std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)},
                 colour());
  }
  static Primitive boxOf(WorldPoint low, WorldPoint high, int colour) {
    return {Primitive::Kind::Box, colour, {low, high}, 0, {}};
  }
  std::vector<Primitive> figure() {
    std::vector<Primitive> shapes = {boxOf({0, 70}, {639, 399}, 0)};
    penColour_ = uniform(1, 15);
    penRadius_ = float(uniform(1, 10));
    for (int i = uniform(4, 12); i > 0; --i) shapes.push_back(segment());
    shapes.push_back(polygon());
    shapes.push_back(label());
    return shapes;
  }

  std::mt19937 random_;
  float penX_ = 320;
  float penY_ = 200;
  int penColour_ = 9;
  float penRadius_ = 3;
};

// Draws a primitive through the screen's own operations.
inline void drawOn(Screen& screen, const Primitive& shape) {
  const std::vector<WorldPoint>& p = shape.points;
  switch (shape.kind) {
    case Primitive::Kind::Segment:
      screen.segment(p[0].x, p[0].y, p[1].x, p[1].y, shape.colour);
      break;
    case Primitive::Kind::Box:
      screen.box(p[0].x, p[0].y, p[1].x, p[1].y, shape.colour);
      break;
    case Primitive::Kind::Circle:
      screen.circle(p[0].x, p[0].y, shape.radius, shape.colour);
      break;
    case Primitive::Kind::Polygon:
      screen.polygon(p, shape.colour);
      break;
    case Primitive::Kind::Text:
      screen.graphicText(p[0].x, p[0].y, shape.text, shape.colour);
      break;
  }
}

}  // namespace zukei::test
