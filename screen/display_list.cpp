#include "display_list.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "screen.h"

namespace zukei {

namespace {

// Geometry for hiding tests is done in "display units": world x, and world y divided by
// the vertical factor, so that display pixels are display units times the scale in both
// directions and circles are round.
struct Extent {
  double left, top, right, bottom;
};

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// How far, in display units, a primitive's pixels may reach beyond its outline at any
// scale from kMinComposeScale up: less than 0.75 pixel (the rounding of a glyph box; a tiny
// circle's centre pixel; half a stroke, which is one pixel wide below scale 1), and from
// scale 1 half a stroke of round(1.5 scale) pixels, at most one display unit.
constexpr double kReach = 0.75 / kMinComposeScale;

double displayY(double worldY) { return worldY / kVerticalFactor; }

// A box's area in display units: its area in pixels at scale 1.
Extent boxExtent(const Primitive& box) {
  const BoxArea area = boxArea(box, 1.0);
  return {area.x0, area.y0, area.x1, area.y1};
}

// The region that may hold a primitive's pixels, cut to the image.
Extent reach(const Primitive& primitive) {
  Extent extent{};
  switch (primitive.kind) {
    case Primitive::Kind::Box:
      extent = boxExtent(primitive);
      break;
    case Primitive::Kind::Circle: {
      const double x = primitive.points[0].x + 0.5;
      const double y = displayY(primitive.points[0].y + 0.5);
      const double r = std::abs(primitive.radius) + kReach;
      extent = {x - r, y - r, x + r, y + r};
      break;
    }
    case Primitive::Kind::Segment:
    case Primitive::Kind::Polygon: {
      extent = {kInfinity, kInfinity, -kInfinity, -kInfinity};
      for (WorldPoint point : primitive.points) {
        extent.left = std::min(extent.left, point.x + 0.5 - kReach);
        extent.right = std::max(extent.right, point.x + 0.5 + kReach);
        extent.top = std::min(extent.top, displayY(point.y + 0.5) - kReach);
        extent.bottom = std::max(extent.bottom, displayY(point.y + 0.5) + kReach);
      }
      break;
    }
    case Primitive::Kind::Text: {
      const double x = primitive.points[0].x;
      const double y = displayY(primitive.points[0].y);
      extent = {x - kReach, y - kReach, x + textColumns(primitive.text) * kCellWidth + kReach,
                y + displayY(kRowHeight) + kReach};
      break;
    }
  }
  return {std::max(extent.left, 0.0), std::max(extent.top, 0.0),
          std::min(extent.right, double(kWorldWidth)),
          std::min(extent.bottom, displayY(kWorldHeight))};
}

bool isEmpty(const Extent& extent) {
  return !(extent.left < extent.right && extent.top < extent.bottom);
}

bool hides(const Primitive& later, const Primitive& earlier) {
  if (later.sameShape(earlier)) return true;
  const Extent area = reach(earlier);
  if (isEmpty(area)) return true;
  if (later.kind == Primitive::Kind::Box) {
    const Extent box = boxExtent(later);
    return box.left <= area.left && area.right <= box.right && box.top <= area.top &&
           area.bottom <= box.bottom;
  }
  if (later.kind == Primitive::Kind::Circle) {
    const double x = later.points[0].x + 0.5;
    const double y = displayY(later.points[0].y + 0.5);
    const double r = std::abs(later.radius);
    const auto inside = [&](double px, double py) {
      return (px - x) * (px - x) + (py - y) * (py - y) <= r * r;
    };
    return inside(area.left, area.top) && inside(area.right, area.top) &&
           inside(area.left, area.bottom) && inside(area.right, area.bottom);
  }
  return false;
}

}  // namespace

bool DisplayList::add(Primitive primitive) {
  if (isEmpty(reach(primitive))) return false;
  if (items_.empty() && primitive.colour == 0) return false;
  if (!items_.empty() && primitive.opaque() && items_.back() == primitive) return false;

  size_t kept = 0;
  size_t drawnKept = 0;
  for (size_t i = 0; i < items_.size(); ++i) {
    if (hides(primitive, items_[i])) continue;
    if (i < drawn_) ++drawnKept;
    if (kept != i) items_[kept] = std::move(items_[i]);
    ++kept;
  }
  items_.resize(kept);
  drawn_ = drawnKept;
  items_.push_back(std::move(primitive));
  return true;
}

void DisplayList::clear() {
  items_.clear();
  drawn_ = 0;
}

}  // namespace zukei
