#include "raster.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "text_layer.h"

namespace zukei {

namespace {

uint32_t pack(Rgba colour) {
  uint32_t packed;
  std::memcpy(&packed, &colour, sizeof packed);
  return packed;
}

PixelBuffer wholeImage(Image& image) {
  return {image.rgba.data(), image.width, image.height, size_t(image.width) * 4,
          PixelFormat::rgbaBytes()};
}

// A pixel coordinate from a double that may be huge or infinite, kept in int range.
int clampToInt(double value, int low, int high) {
  if (!(value > low)) return low;  // also NaN
  if (value >= high) return high;
  return int(value);
}

// First pixel whose centre is >= x, and first whose centre is > x.
double firstCentreAtOrAfter(double x) { return std::ceil(x - 0.5); }
double firstCentreAfter(double x) { return std::floor(x - 0.5) + 1; }

// Whether the mask was weighed for this polygon, painted the same way.
bool isMaskOf(const PolygonMask& mask, const std::vector<DisplayPoint>& points,
              double borderFrom, double borderTo, bool smooth, unsigned alpha) {
  if (mask.borderFrom != borderFrom || mask.borderTo != borderTo || mask.smooth != smooth ||
      mask.alpha != alpha || mask.points.size() != points.size())
    return false;
  const auto same = [](const DisplayPoint& a, const DisplayPoint& b) {
    return a.x == b.x && a.y == b.y;
  };
  return std::equal(points.begin(), points.end(), mask.points.begin(), same);
}

}  // namespace

const PolygonMask* PolygonMasks::find(const std::vector<DisplayPoint>& points, double borderFrom,
                                      double borderTo, bool smooth, unsigned alpha) const {
  for (const PolygonMask& mask : masks_)
    if (isMaskOf(mask, points, borderFrom, borderTo, smooth, alpha)) return &mask;
  return nullptr;
}

bool PolygonMasks::seenAgain(const std::vector<DisplayPoint>& points, double borderFrom,
                             double borderTo, bool smooth, unsigned alpha) {
  for (const PolygonMask& seen : seen_)
    if (isMaskOf(seen, points, borderFrom, borderTo, smooth, alpha)) return seen.frame < frame_;
  if (seen_.size() >= kKept) seen_.erase(seen_.begin());
  seen_.push_back({points, borderFrom, borderTo, smooth, alpha, 0, 0, 0, 0, {}, frame_});
  return false;
}

const PolygonMask& PolygonMasks::keep(PolygonMask mask) {
  if (masks_.size() >= kKept) masks_.erase(masks_.begin());
  masks_.push_back(std::move(mask));
  return masks_.back();
}

PixelFormat PixelFormat::rgbaBytes() {
  if constexpr (std::endian::native == std::endian::little) return {0, 8, 16, 0xFF000000u};
  return {24, 16, 8, 0xFFu};
}

Canvas::Canvas(Image& image)
    : target_(wholeImage(image)), clip_{0, 0, image.width, image.height} {}

Canvas::Canvas(const PixelBuffer& target, PixelRect clip, const TextLayer* text)
    : target_(target),
      clip_(clip.intersected({0, 0, target.width, target.height})),
      text_(text != nullptr && !text->empty() ? text : nullptr) {}

PixelRect Canvas::takeBlendUnderText() {
  return std::exchange(blendUnderText_, PixelRect{0, 0, 0, 0});
}

void Canvas::blendsUnderText(int x, int y) {
  blendUnderText_ = blendUnderText_.united({x, y, x + 1, y + 1});
}

#ifndef __EMSCRIPTEN__
inline
#endif
void Canvas::blendPixel(uint8_t* pixels, int x, int y, Rgba colour, unsigned alpha,
                        bool textInRow) {
  if (textInRow && text_->covers(x, y)) blendsUnderText(x, y);
  uint8_t* pixel = pixels + size_t(x) * 4;
  uint32_t value;
  std::memcpy(&value, pixel, 4);
  value = target_.format.pack(blendColour(colour, alpha, target_.format.unpack(value)));
  std::memcpy(pixel, &value, 4);
}

void Canvas::reset(Image& image, int width, int height, Rgba colour) {
  image.width = width;
  image.height = height;
  image.rgba.resize(size_t(width) * size_t(height) * 4);
  const uint32_t packed = pack(colour);
  for (size_t i = 0; i < image.rgba.size(); i += 4) std::memcpy(&image.rgba[i], &packed, 4);
}

void Canvas::span(int y, int left, int right, Rgba colour) {
  if (y < clip_.top || y >= clip_.bottom) return;
  left = std::max(left, clip_.left);
  right = std::min(right, clip_.right);
  if (left >= right) return;
  uint8_t* pixels = row(y);
  if (text_ != nullptr) {
    text_->paintSpan(pixels, target_.format, y, left, right, colour);
    return;
  }
  fillPixels(pixels + size_t(left) * 4, size_t(right - left), target_.format.pack(colour));
}

void Canvas::closedSpan(int y, double x0, double x1, Rgba colour) {
  const int low = clip_.left - 1;
  const int limit = clip_.right + 1;
  span(y, clampToInt(firstCentreAtOrAfter(x0), low, limit),
       clampToInt(firstCentreAfter(x1), low, limit), colour);
}

void Canvas::halfOpenSpan(int y, double x0, double x1, Rgba colour) {
  const int low = clip_.left - 1;
  const int limit = clip_.right + 1;
  span(y, clampToInt(firstCentreAtOrAfter(x0), low, limit),
       clampToInt(firstCentreAtOrAfter(x1), low, limit), colour);
}

void Canvas::rowRange(double y0, double y1, int& first, int& last) const {
  first = clampToInt(std::floor(y0 - 0.5), clip_.top, clip_.bottom);
  last = clampToInt(std::ceil(y1 - 0.5), clip_.top - 1, clip_.bottom - 1);
}

void Canvas::fillRect(double x0, double y0, double x1, double y1, Rgba colour) {
  const int limit = clip_.bottom + 1;
  const int top = clampToInt(firstCentreAtOrAfter(y0), clip_.top - 1, limit);
  const int bottom = clampToInt(firstCentreAtOrAfter(y1), clip_.top - 1, limit);
  for (int y = std::max(top, clip_.top); y < std::min(bottom, clip_.bottom); ++y)
    halfOpenSpan(y, x0, x1, colour);
}

namespace {

// A pixel's coverage, from 0 to 1, as a blend weight from 0 to 255.
unsigned alphaOf(double covered) { return unsigned(std::clamp(covered, 0.0, 1.0) * 255 + 0.5); }

// The rows of a stroke with round ends: on each row, the span of the centres that lie
// within some radius of the segment, and a pixel centre's distance from it.
class CapsuleRows {
 public:
  CapsuleRows(DisplayPoint a, DisplayPoint b) : a_(a), b_(b), dx_(b.x - a.x), dy_(b.y - a.y) {
    length2_ = dx_ * dx_ + dy_ * dy_;
    finite_ = std::isfinite(length2_);
    const double length = std::sqrt(length2_);
    if (length > 0 && finite_) {
      ux_ = -dy_ / length;
      uy_ = dx_ / length;
      // Reciprocals, so that a row costs multiplications only.
      if (ux_ != 0) perUx_ = 1 / ux_;
      if (dx_ != 0) perDx_ = 1 / dx_;
    } else {
      length2_ = 0;  // a dot, or nothing to draw: only the end discs
    }
  }
  bool finite() const { return finite_; }
  bool dot() const { return length2_ == 0; }
  double top(double radius) const { return std::min(a_.y, b_.y) - radius; }
  double bottom(double radius) const { return std::max(a_.y, b_.y) + radius; }

  // The stroke is the union of the two end discs and the band between them: the points
  // within radius of the segment's line whose projection falls on the segment. It is
  // convex, so on each row its pieces overlap and the row's span runs from the least to
  // the greatest end of them.
  bool span(double radius, double yc, double& low, double& high) const {
    low = std::numeric_limits<double>::infinity();
    high = -low;
    for (const DisplayPoint& end : {a_, b_}) {
      const double offset = yc - end.y;
      const double squared = radius * radius - offset * offset;
      if (squared < 0) continue;
      const double half = std::sqrt(squared);
      low = std::min(low, end.x - half);
      high = std::max(high, end.x + half);
    }
    if (length2_ > 0) {
      const double py = yc - a_.y;
      // Within radius of the line: |(x - a.x) ux + py uy| <= radius.
      double bandLow = -std::numeric_limits<double>::infinity(), bandHigh = -bandLow;
      if (ux_ != 0) {
        const double x0 = a_.x + (-radius - py * uy_) * perUx_;
        const double x1 = a_.x + (radius - py * uy_) * perUx_;
        bandLow = std::min(x0, x1);
        bandHigh = std::max(x0, x1);
      } else if (std::abs(py * uy_) > radius) {
        return low <= high;
      }
      // Projecting onto the segment: 0 <= (x - a.x) dx + py dy <= length².
      if (dx_ != 0) {
        const double x0 = a_.x + (-py * dy_) * perDx_;
        const double x1 = a_.x + (length2_ - py * dy_) * perDx_;
        bandLow = std::max(bandLow, std::min(x0, x1));
        bandHigh = std::min(bandHigh, std::max(x0, x1));
      } else if (py * dy_ < 0 || py * dy_ > length2_) {
        return low <= high;
      }
      if (bandLow <= bandHigh) {
        low = std::min(low, bandLow);
        high = std::max(high, bandHigh);
      }
    }
    return low <= high;
  }

  // The distance of the points of one row from the segment: along the sides from its line
  // (no square root), past its ends from the nearer end.
  class Row {
   public:
    Row(const CapsuleRows& stroke, double yc)
        : s_(stroke), yc_(yc), py_(yc - stroke.a_.y), along_(py_ * stroke.dy_),
          across_(py_ * stroke.uy_) {}
    double distance(double x) const {
      const double px = x - s_.a_.x;
      const double along = px * s_.dx_ + along_;
      if (along > 0 && along < s_.length2_) return std::abs(px * s_.ux_ + across_);
      const double ex = along <= 0 ? px : x - s_.b_.x;
      const double ey = along <= 0 ? py_ : yc_ - s_.b_.y;
      return std::sqrt(ex * ex + ey * ey);
    }

   private:
    const CapsuleRows& s_;
    double yc_, py_, along_, across_;
  };
  double distance(double x, double y) const { return Row(*this, y).distance(x); }

 private:
  DisplayPoint a_, b_;
  double dx_, dy_, length2_;
  double ux_ = 0, uy_ = 0;
  double perUx_ = 0, perDx_ = 0;
  bool finite_ = true;
};

// A shield on one row: the centres it may touch, and those it covers wholly.
struct ShieldRow {
  const Capsule* shield;
  const CapsuleRows* rows;
  double low, high, coreLow, coreHigh;
};

}  // namespace

template <class Coverage>
void Canvas::smoothSpan(int y, double low, double high, Rgba colour, const Coverage& coverage) {
  if (y < clip_.top || y >= clip_.bottom) return;
  const int lowest = clip_.left - 1;
  const int limit = clip_.right + 1;
  int first = std::max(clampToInt(firstCentreAtOrAfter(low), lowest, limit), clip_.left);
  int end = std::min(clampToInt(firstCentreAfter(high), lowest, limit), clip_.right);
  uint8_t* pixels = row(y);
  const bool textInRow = text_ != nullptr && text_->rowHasText(y);
  // The shape is convex: the pixels it covers wholly form one run, found by walking in
  // from both ends of the row's span through its smooth edges.
  const auto edge = [&](int x) {
    const unsigned alpha = alphaOf(coverage(x + 0.5));
    if (alpha == 255) return false;
    if (alpha != 0) blendPixel(pixels, x, y, colour, alpha, textInRow);
    return true;
  };
  while (first < end && edge(first)) ++first;
  while (end > first && edge(end - 1)) --end;
  span(y, first, end, colour);
}

void Canvas::fillDisc(DisplayPoint centre, double radius, Rgba colour, Edges edges) {
  const double outer = edges == Edges::Smooth ? radius + 0.5 : radius;
  int first = 0, last = -1;
  rowRange(centre.y - outer, centre.y + outer, first, last);
  for (int y = first; y <= last; ++y) {
    const double dy = y + 0.5 - centre.y;
    const double squared = outer * outer - dy * dy;
    if (squared < 0) continue;
    const double half = std::sqrt(squared);
    if (edges == Edges::Hard) {
      closedSpan(y, centre.x - half, centre.x + half, colour);
      continue;
    }
    smoothSpan(y, centre.x - half, centre.x + half, colour, [&](double xc) {
      const double dx = xc - centre.x;
      return std::clamp(outer - std::sqrt(dx * dx + dy * dy), 0.0, 1.0);
    });
  }
  const int x = clampToInt(std::floor(centre.x), clip_.left - 1, clip_.right);
  const int y = clampToInt(std::floor(centre.y), clip_.top - 1, clip_.bottom);
  span(y, x, x + 1, colour);
}

void Canvas::fillCapsule(DisplayPoint a, DisplayPoint b, double halfWidth, Rgba colour,
                         Edges edges) {
  const CapsuleRows stroke(a, b);
  if (!stroke.finite()) return;
  if (stroke.dot()) {
    fillDisc(a, halfWidth, colour, edges);
    return;
  }
  const double outer = edges == Edges::Smooth ? halfWidth + 0.5 : halfWidth;
  int first = 0, last = -1;
  rowRange(stroke.top(outer), stroke.bottom(outer), first, last);
  for (int y = first; y <= last; ++y) {
    const double yc = y + 0.5;
    double low, high;
    if (!stroke.span(outer, yc, low, high)) continue;
    if (edges == Edges::Hard) {
      closedSpan(y, low, high, colour);
      continue;
    }
    const CapsuleRows::Row row(stroke, yc);
    smoothSpan(y, low, high, colour,
               [&](double xc) { return std::clamp(outer - row.distance(xc), 0.0, 1.0); });
  }
}

void Canvas::paintPolygon(const std::vector<DisplayPoint>& points, const PolygonPaint& paint) {
  if (points.size() < 3) return;
  double top = points[0].y;
  double bottom = points[0].y;
  for (const DisplayPoint& p : points) {
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
  // The squared distance of a pixel centre from the nearest edge; the border is decided on
  // squares (hard) or after one square root (smooth), so every console's arithmetic gives
  // the same pixels.
  const double from2 = paint.borderFrom * paint.borderFrom;
  const double to2 = paint.borderTo * paint.borderTo;
  const auto edgeSquared = [&](size_t i, double x, double y) {
    const DisplayPoint& p = points[i];
    const DisplayPoint& q = points[(i + 1) % points.size()];
    const double ex = q.x - p.x, ey = q.y - p.y;
    const double length2 = ex * ex + ey * ey;
    double t = length2 > 0 ? ((x - p.x) * ex + (y - p.y) * ey) / length2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    const double dx = x - (p.x + t * ex), dy = y - (p.y + t * ey);
    return dx * dx + dy * dy;
  };
  // The edges the pixel is near (below) decide: any other lies more than borderTo and a
  // pixel away, where the border covers nothing, so leaving it out changes no pixel.
  struct Near {
    double left, right;  // the centres near the edge on this row
    size_t edge;
  };
  std::vector<Near> near;
  const auto nearestSquared = [&](double x, double y) {
    double nearest = std::numeric_limits<double>::infinity();
    for (const Near& reach : near)
      if (x >= reach.left && x <= reach.right)
        nearest = std::min(nearest, edgeSquared(reach.edge, x, y));
    return nearest;
  };
  const bool smooth = paint.edges == Edges::Smooth;
  // How much of the pixel the border covers, 0 or 1 when hard; none away from every edge.
  const auto borderCoverage = [&](double x, double y) {
    const double nearest = nearestSquared(x, y);
    if (nearest == std::numeric_limits<double>::infinity()) return 0.0;
    if (!smooth) return nearest >= from2 && nearest <= to2 ? 1.0 : 0.0;
    const double d = std::sqrt(nearest);
    return std::clamp(0.5 + std::min(d - paint.borderFrom, paint.borderTo - d), 0.0, 1.0);
  };
  // Most of the inside is far from every edge: on each row, only the pixels near an edge
  // are tested. Near means within borderTo of the edge's line and of its bounding box, with
  // a pixel to spare, so the test alone decides which pixels are border.
  struct Reach {
    double top, bottom, left, right;  // the edge's bounding box widened by borderTo
    double x0, y0, slope, across;     // its line's x at a row, and the half width around it
  };
  std::vector<Reach> reaches;
  reaches.reserve(points.size());
  const double widen = paint.borderTo + 1;
  for (size_t i = 0; i < points.size(); ++i) {
    const DisplayPoint& p = points[i];
    const DisplayPoint& q = points[(i + 1) % points.size()];
    const double ey = q.y - p.y;
    Reach reach{std::min(p.y, q.y) - widen, std::max(p.y, q.y) + widen, std::min(p.x, q.x) - widen,
                std::max(p.x, q.x) + widen, p.x, p.y, 0, std::numeric_limits<double>::infinity()};
    if (ey != 0) {
      reach.slope = (q.x - p.x) / ey;
      reach.across = widen * std::sqrt(1 + reach.slope * reach.slope);
    }
    reaches.push_back(reach);
  }

  // The shields: on each row, the span each may touch and the span it covers wholly.
  std::vector<CapsuleRows> shieldRows;
  if (paint.shields != nullptr) {
    for (const Capsule& shield : *paint.shields) shieldRows.emplace_back(shield.a, shield.b);
  }
  std::vector<ShieldRow> rowShields;
  // How much of a pixel the polygon may paint: none inside a shield, all clear of every one.
  const auto uncovered = [&](double x, double y) {
    double left = 1;
    for (const ShieldRow& shield : rowShields) {
      if (x < shield.low || x > shield.high) continue;
      if (x >= shield.coreLow && x <= shield.coreHigh) return 0.0;
      const double clear = shield.rows->distance(x, y) - shield.shield->radius + 0.5;
      left = std::min(left, std::clamp(clear, 0.0, 1.0));
    }
    return left;
  };

  const unsigned alpha = paint.fillAlpha;
  const FillBlend fill(paint.colour, alpha, target_.format);
  std::vector<std::pair<int, int>> slow;

  std::vector<double> crossings;
  // A row's crossings with the edges, in order, and the edges its pixels may be near.
  const auto layRow = [&](double yc) {
    crossings.clear();
    for (size_t i = 0; i < points.size(); ++i) {
      const DisplayPoint& p = points[i];
      const DisplayPoint& q = points[(i + 1) % points.size()];
      // Half-open in y, so a vertex shared by two edges is counted once.
      if ((p.y <= yc) == (q.y <= yc)) continue;
      crossings.push_back(p.x + (yc - p.y) * (q.x - p.x) / (q.y - p.y));
    }
    std::sort(crossings.begin(), crossings.end());
    near.clear();
    for (size_t edge = 0; edge < reaches.size(); ++edge) {
      const Reach& reach = reaches[edge];
      if (yc < reach.top || yc > reach.bottom) continue;
      double left = reach.left, right = reach.right;
      if (std::isfinite(reach.across)) {
        const double x = reach.x0 + (yc - reach.y0) * reach.slope;
        left = std::max(left, x - reach.across);
        right = std::min(right, x + reach.across);
      }
      if (left <= right) near.push_back({left, right, edge});
    }
  };
  // The border over the fill, cut by the shields: one blend of the colour by both.
  const auto blendOf = [&](double border, double open) {
    const double weight = (alpha + border * (255 - alpha)) * open;
    return unsigned(weight + 0.5);
  };

  // The mask of this polygon, made whole (all its rows in the image, unclipped) when it is
  // painted again and none is kept yet.
#ifdef __EMSCRIPTEN__
  // The page's build goes without masks, to keep its code small.
  constexpr const PolygonMask* mask = nullptr;
#else
  const PolygonMask* mask = nullptr;
  if (paint.masks != nullptr) {
    mask = paint.masks->find(points, paint.borderFrom, paint.borderTo, smooth, alpha);
    if (mask == nullptr &&
        paint.masks->seenAgain(points, paint.borderFrom, paint.borderTo, smooth, alpha)) {
      PolygonMask made{points, paint.borderFrom, paint.borderTo, smooth, alpha, 0, 0, 0, 0, {}, 0};
      double leftmost = points[0].x, rightmost = points[0].x;
      for (const DisplayPoint& p : points) {
        leftmost = std::min(leftmost, p.x);
        rightmost = std::max(rightmost, p.x);
      }
      made.left = clampToInt(std::floor(leftmost) - 1, 0, target_.width);
      made.width = clampToInt(std::ceil(rightmost) + 2, 0, target_.width) - made.left;
      made.top = clampToInt(std::floor(top - 0.5), 0, target_.height);
      made.height = clampToInt(std::ceil(bottom - 0.5) + 1, 0, target_.height) - made.top;
      made.blend.assign(size_t(std::max(made.width, 0)) * size_t(std::max(made.height, 0)), 0);
      for (int y = made.top; y < made.top + made.height; ++y) {
        const double yc = y + 0.5;
        layRow(yc);
        uint8_t* out = made.blend.data() + size_t(y - made.top) * size_t(made.width);
        for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
          const int left = std::max(clampToInt(firstCentreAtOrAfter(crossings[i]), made.left - 1,
                                               made.left + made.width), made.left);
          const int right = std::min(clampToInt(firstCentreAtOrAfter(crossings[i + 1]),
                                                made.left - 1, made.left + made.width),
                                     made.left + made.width);
          for (int x = left; x < right; ++x) {
            const unsigned blend = blendOf(borderCoverage(x + 0.5, yc), 1.0);
            out[x - made.left] = uint8_t(std::min(blend, 255u));
          }
        }
      }
      mask = &paint.masks->keep(std::move(made));
    }
  }
#endif

  int first = 0, last = -1;
  rowRange(top, bottom, first, last);
  for (int y = first; y <= last; ++y) {
    const double yc = y + 0.5;
    layRow(yc);
    rowShields.clear();
    for (size_t i = 0; i < shieldRows.size(); ++i) {
      const Capsule& shield = (*paint.shields)[i];
      ShieldRow row{&shield, &shieldRows[i], 0, -1, 0, -1};
      const double outer = smooth ? shield.radius + 0.5 : shield.radius;
      if (!shieldRows[i].span(outer, yc, row.low, row.high)) continue;
      const double inner = smooth ? shield.radius - 0.5 : shield.radius;
      if (inner <= 0 || !shieldRows[i].span(inner, yc, row.coreLow, row.coreHigh)) {
        row.coreLow = 0;
        row.coreHigh = -1;
      }
      rowShields.push_back(row);
    }
    uint8_t* pixels = row(y);
    const bool textInRow = text_ != nullptr && text_->rowHasText(y);
    const int low = clip_.left - 1;
    const int limit = clip_.right;
    // The pixels near an edge or a shield, each range a pixel wider than its centres need:
    // only those are weighed one by one; between them every pixel takes the fill alone.
    slow.clear();
    const auto addSlow = [&](double from, double to) {
      slow.push_back({clampToInt(std::floor(from - 0.5) - 1, low, limit + 1),
                      clampToInt(std::ceil(to - 0.5) + 2, low, limit + 1)});
    };
    // With a mask, the pixels near an edge only look their weight up.
    if (mask == nullptr)
      for (const Near& reach : near) addSlow(reach.left, reach.right);
    for (const ShieldRow& shield : rowShields) addSlow(shield.low, shield.high);
    std::sort(slow.begin(), slow.end());
    const auto put = [&](int x, unsigned blend) {
      if (blend == 0) return;
      if (blend >= 255) {
        span(y, x, x + 1, paint.colour);
      } else {
        blendPixel(pixels, x, y, paint.colour, blend, textInRow);
      }
    };
    const auto weigh = [&](int x) {
      const double xc = x + 0.5;
      const double open = rowShields.empty() ? 1.0 : uncovered(xc, yc);
      if (open == 0) return;
      put(x, blendOf(borderCoverage(xc, yc), open));
    };
    // Pixels from..to-1 clear of every shield: the fill alone, or the mask's weights, the
    // runs of the fill's own through its tables.
    const auto clear = [&](int from, int to) {
      if (mask != nullptr && (y < mask->top || y >= mask->top + mask->height ||
                              from < mask->left || to > mask->left + mask->width)) {
        for (int x = from; x < to; ++x) weigh(x);  // not in the mask: never so, but safe
        return;
      }
      if (mask == nullptr) {
        fillRun(pixels, y, from, to, textInRow, fill);
        return;
      }
      for (int x = from; x < to;) {
        if (mask->at(x, y) != alpha) {
          put(x, mask->at(x, y));
          ++x;
          continue;
        }
        int end = x + 1;
        while (end < to && mask->at(end, y) == alpha) ++end;
        fillRun(pixels, y, x, end, textInRow, fill);
        x = end;
      }
    };
    for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
      const int left =
          std::max(clampToInt(firstCentreAtOrAfter(crossings[i]), low, limit), clip_.left);
      const int right =
          std::min(clampToInt(firstCentreAtOrAfter(crossings[i + 1]), low, limit), limit);
      int x = left;
      for (const auto& [from, to] : slow) {
        if (to <= x) continue;
        if (from >= right) break;
        if (x < from) {
          clear(x, from);
          x = from;
        }
        for (; x < std::min(to, right); ++x) weigh(x);
      }
      if (x < right) clear(x, right);
    }
  }
}

Canvas::FillBlend::FillBlend(Rgba colour, unsigned alpha, const PixelFormat& format)
    : colour(colour), alpha(alpha), opaque(format.opaque) {
  // The blend of one channel depends on the byte below alone: a table for each, its
  // entries already at the channel's place in a pixel.
  for (unsigned under = 0; under < 256; ++under) {
    const uint8_t u = uint8_t(under);
    const Rgba mixed = blendColour(colour, alpha, {u, u, u, 0});
    red[under] = uint32_t(mixed.r) << format.redShift;
    green[under] = uint32_t(mixed.g) << format.greenShift;
    blue[under] = uint32_t(mixed.b) << format.blueShift;
  }
  redShift = format.redShift;
  greenShift = format.greenShift;
  blueShift = format.blueShift;
}

void Canvas::fillRun(uint8_t* pixels, int y, int left, int right, bool textInRow,
                     const FillBlend& fill) {
  if (fill.alpha == 0) return;
  if (fill.alpha >= 255) {
    span(y, left, right, fill.colour);
    return;
  }
  if (textInRow) {
    for (int x = left; x < right; ++x) blendPixel(pixels, x, y, fill.colour, fill.alpha, true);
    return;
  }
  // Runs of one colour below (the background, mostly) take one look-up.
  uint32_t lastUnder = 0, lastOut = 0;
  bool known = false;
  for (int x = left; x < right; ++x) {
    uint8_t* pixel = pixels + size_t(x) * 4;
    uint32_t value;
    std::memcpy(&value, pixel, 4);
    if (!known || value != lastUnder) {
      lastUnder = value;
      lastOut = fill.red[(value >> fill.redShift) & 0xFF] |
                fill.green[(value >> fill.greenShift) & 0xFF] |
                fill.blue[(value >> fill.blueShift) & 0xFF] | fill.opaque;
      known = true;
    }
    std::memcpy(pixel, &lastOut, 4);
  }
}

void Canvas::blendGlyph(const GlyphBitmap& glyph, int boxLeft, int boxTop, PixelRect clip,
                        Rgba colour) {
  const int left = std::max({clip.left, clip_.left, boxLeft + glyph.left});
  const int right = std::min({clip.right, clip_.right, boxLeft + glyph.left + glyph.width});
  const int top = std::max({clip.top, clip_.top, boxTop + glyph.top});
  const int bottom = std::min({clip.bottom, clip_.bottom, boxTop + glyph.top + glyph.height});
  const uint32_t solid = target_.format.pack(colour);
  for (int y = top; y < bottom; ++y) {
    const uint8_t* coverage =
        glyph.coverage.data() + size_t(y - boxTop - glyph.top) * size_t(glyph.width);
    uint8_t* pixels = row(y);
    const bool textInRow = text_ != nullptr && text_->rowHasText(y);
    for (int x = left; x < right; ++x) {
      const unsigned alpha = coverage[x - boxLeft - glyph.left];
      if (alpha == 0) continue;
      if (alpha != 255) {
        blendPixel(pixels, x, y, colour, alpha, textInRow);
        continue;
      }
      if (textInRow && text_->covers(x, y)) blendsUnderText(x, y);
      std::memcpy(pixels + size_t(x) * 4, &solid, 4);
    }
  }
}

}  // namespace zukei
