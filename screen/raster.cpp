#include "raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

namespace zukei {

namespace {

uint32_t pack(Rgba colour) {
  uint32_t packed;
  std::memcpy(&packed, &colour, sizeof packed);
  return packed;
}

// A pixel coordinate from a double that may be huge or infinite, kept in int range.
int clampToInt(double value, int low, int high) {
  if (!(value > low)) return low;  // also NaN
  if (value >= high) return high;
  return int(value);
}

// Rounded (alpha * over + (255 - alpha) * under) / 255.
uint8_t mix(unsigned alpha, unsigned over, unsigned under) {
  const unsigned sum = alpha * over + (255 - alpha) * under + 128;
  return uint8_t((sum + (sum >> 8)) >> 8);
}

// First pixel whose centre is >= x, and first whose centre is > x.
double firstCentreAtOrAfter(double x) { return std::ceil(x - 0.5); }
double firstCentreAfter(double x) { return std::floor(x - 0.5) + 1; }

}  // namespace

void Canvas::reset(Image& image, int width, int height, Rgba colour) {
  image.width = width;
  image.height = height;
  image.rgba.resize(size_t(width) * size_t(height) * 4);
  const uint32_t packed = pack(colour);
  for (size_t i = 0; i < image.rgba.size(); i += 4) std::memcpy(&image.rgba[i], &packed, 4);
}

void Canvas::span(int y, int left, int right, Rgba colour) {
  if (y < 0 || y >= image_.height) return;
  left = std::max(left, 0);
  right = std::min(right, image_.width);
  if (left >= right) return;
  const uint32_t packed = pack(colour);
  uint8_t* row = image_.rgba.data() + (size_t(y) * size_t(image_.width)) * 4;
  for (int x = left; x < right; ++x) std::memcpy(row + size_t(x) * 4, &packed, 4);
}

void Canvas::closedSpan(int y, double x0, double x1, Rgba colour) {
  const int limit = image_.width + 1;
  span(y, clampToInt(firstCentreAtOrAfter(x0), -1, limit),
       clampToInt(firstCentreAfter(x1), -1, limit), colour);
}

void Canvas::halfOpenSpan(int y, double x0, double x1, Rgba colour) {
  const int limit = image_.width + 1;
  span(y, clampToInt(firstCentreAtOrAfter(x0), -1, limit),
       clampToInt(firstCentreAtOrAfter(x1), -1, limit), colour);
}

void Canvas::rowRange(double y0, double y1, int& first, int& last) const {
  first = clampToInt(std::floor(y0 - 0.5), 0, image_.height);
  last = clampToInt(std::ceil(y1 - 0.5), -1, image_.height - 1);
}

void Canvas::fillRect(double x0, double y0, double x1, double y1, Rgba colour) {
  const int limit = image_.height + 1;
  const int top = clampToInt(firstCentreAtOrAfter(y0), -1, limit);
  const int bottom = clampToInt(firstCentreAtOrAfter(y1), -1, limit);
  for (int y = std::max(top, 0); y < std::min(bottom, image_.height); ++y)
    halfOpenSpan(y, x0, x1, colour);
}

void Canvas::fillDisc(DisplayPoint centre, double radius, Rgba colour) {
  int first = 0, last = -1;
  rowRange(centre.y - radius, centre.y + radius, first, last);
  for (int y = first; y <= last; ++y) {
    const double dy = y + 0.5 - centre.y;
    const double squared = radius * radius - dy * dy;
    if (squared < 0) continue;
    const double half = std::sqrt(squared);
    closedSpan(y, centre.x - half, centre.x + half, colour);
  }
  const int x = clampToInt(std::floor(centre.x), -1, image_.width);
  const int y = clampToInt(std::floor(centre.y), -1, image_.height);
  span(y, x, x + 1, colour);
}

void Canvas::fillCapsule(DisplayPoint a, DisplayPoint b, double halfWidth, Rgba colour) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double length = std::hypot(dx, dy);
  if (!(length > 0) || !std::isfinite(length)) {
    if (std::isfinite(length)) fillDisc(a, halfWidth, colour);
    return;
  }
  // The stroke is the union of the two end discs and the rectangle between them; on each
  // row their pieces overlap, so the row's span runs from the least to the greatest end.
  const double nx = -dy / length * halfWidth;
  const double ny = dx / length * halfWidth;
  const DisplayPoint corners[4] = {
      {a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}};

  int first = 0, last = -1;
  rowRange(std::min(a.y, b.y) - halfWidth, std::max(a.y, b.y) + halfWidth, first, last);
  for (int y = first; y <= last; ++y) {
    const double yc = y + 0.5;
    double low = std::numeric_limits<double>::infinity();
    double high = -low;
    for (const DisplayPoint& end : {a, b}) {
      const double offset = yc - end.y;
      const double squared = halfWidth * halfWidth - offset * offset;
      if (squared < 0) continue;
      const double half = std::sqrt(squared);
      low = std::min(low, end.x - half);
      high = std::max(high, end.x + half);
    }
    for (int i = 0; i < 4; ++i) {
      const DisplayPoint& p = corners[i];
      const DisplayPoint& q = corners[(i + 1) % 4];
      if ((yc < p.y && yc < q.y) || (yc > p.y && yc > q.y)) continue;
      if (p.y == q.y) {
        low = std::min({low, p.x, q.x});
        high = std::max({high, p.x, q.x});
      } else {
        const double x = p.x + (yc - p.y) * (q.x - p.x) / (q.y - p.y);
        low = std::min(low, x);
        high = std::max(high, x);
      }
    }
    if (low <= high) closedSpan(y, low, high, colour);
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
  // Whether a pixel centre lies in the border: squared distances only, no square root or
  // library call, so every console's arithmetic gives the same pixels.
  const double from2 = paint.borderFrom * paint.borderFrom;
  const double to2 = paint.borderTo * paint.borderTo;
  const auto inBorder = [&](double x, double y) {
    double nearest = std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < points.size(); ++i) {
      const DisplayPoint& p = points[i];
      const DisplayPoint& q = points[(i + 1) % points.size()];
      const double ex = q.x - p.x, ey = q.y - p.y;
      const double length2 = ex * ex + ey * ey;
      double t = length2 > 0 ? ((x - p.x) * ex + (y - p.y) * ey) / length2 : 0;
      t = std::clamp(t, 0.0, 1.0);
      const double dx = x - (p.x + t * ex), dy = y - (p.y + t * ey);
      nearest = std::min(nearest, dx * dx + dy * dy);
    }
    return nearest >= from2 && nearest <= to2;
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
  std::vector<std::pair<double, double>> near;

  const unsigned alpha = paint.fillAlpha;
  const auto blend = [alpha](unsigned over, unsigned under) { return mix(alpha, over, under); };

  int first = 0, last = -1;
  rowRange(top, bottom, first, last);
  std::vector<double> crossings;
  for (int y = first; y <= last; ++y) {
    const double yc = y + 0.5;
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
    for (const Reach& reach : reaches) {
      if (yc < reach.top || yc > reach.bottom) continue;
      double left = reach.left, right = reach.right;
      if (std::isfinite(reach.across)) {
        const double x = reach.x0 + (yc - reach.y0) * reach.slope;
        left = std::max(left, x - reach.across);
        right = std::min(right, x + reach.across);
      }
      if (left <= right) near.push_back({left, right});
    }
    const auto isNear = [&](double x) {
      for (const auto& [left, right] : near)
        if (x >= left && x <= right) return true;
      return false;
    };
    uint8_t* row = image_.rgba.data() + size_t(y) * size_t(image_.width) * 4;
    const int limit = image_.width;
    for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
      const int left = std::max(clampToInt(firstCentreAtOrAfter(crossings[i]), -1, limit), 0);
      const int right =
          std::min(clampToInt(firstCentreAtOrAfter(crossings[i + 1]), -1, limit), limit);
      for (int x = left; x < right; ++x) {
        uint8_t* pixel = row + size_t(x) * 4;
        if (isNear(x + 0.5) && inBorder(x + 0.5, yc)) {
          pixel[0] = paint.colour.r, pixel[1] = paint.colour.g, pixel[2] = paint.colour.b;
        } else {
          pixel[0] = blend(paint.colour.r, pixel[0]);
          pixel[1] = blend(paint.colour.g, pixel[1]);
          pixel[2] = blend(paint.colour.b, pixel[2]);
        }
      }
    }
  }
}

void Canvas::blendGlyph(const GlyphBitmap& glyph, int boxLeft, int boxTop, PixelRect clip,
                        Rgba colour) {
  const int left = std::max({clip.left, 0, boxLeft + glyph.left});
  const int right = std::min({clip.right, image_.width, boxLeft + glyph.left + glyph.width});
  const int top = std::max({clip.top, 0, boxTop + glyph.top});
  const int bottom = std::min({clip.bottom, image_.height, boxTop + glyph.top + glyph.height});
  for (int y = top; y < bottom; ++y) {
    const uint8_t* coverage =
        glyph.coverage.data() + size_t(y - boxTop - glyph.top) * size_t(glyph.width);
    uint8_t* row = image_.rgba.data() + size_t(y) * size_t(image_.width) * 4;
    for (int x = left; x < right; ++x) {
      const unsigned alpha = coverage[x - boxLeft - glyph.left];
      if (alpha == 0) continue;
      uint8_t* pixel = row + size_t(x) * 4;
      if (alpha == 255) {
        pixel[0] = colour.r, pixel[1] = colour.g, pixel[2] = colour.b;
        continue;
      }
      pixel[0] = mix(alpha, colour.r, pixel[0]);
      pixel[1] = mix(alpha, colour.g, pixel[1]);
      pixel[2] = mix(alpha, colour.b, pixel[2]);
    }
  }
}

}  // namespace zukei
