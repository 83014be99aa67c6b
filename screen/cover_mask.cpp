#include "cover_mask.h"

#include <cmath>

namespace zukei {

namespace {

// The first pixel whose centre lies at or after an edge, within limits.
int firstCentre(double edge, int low, int high) {
  const double first = std::ceil(edge - 0.5);
  if (!(first > low)) return low;  // also NaN
  return first >= high ? high : int(first);
}

// A circle's pixels closer to its centre than this many pixels short of its radius are
// painted whole (hard: up to the radius; smooth: up to the radius less half a pixel, where
// the coverage reaches 1); the hundredth of a pixel keeps rounding on the safe side.
constexpr double kSafety = 0.01;

}  // namespace

CoverMask::CoverMask(const PixelRect& tile)
    : tile_(tile), words_((tile.width() + 63) / 64),
      bits_(size_t(std::max(words_, 0)) * size_t(std::max(tile.height(), 0)), 0),
      full_(size_t(std::max(tile.height(), 0)), 0) {}

inline bool CoverMask::coversRun(int y, int left, int right) const {
  if (full_[size_t(y - tile_.top)]) return true;
  left = std::max(left, tile_.left) - tile_.left;
  right = std::min(right, tile_.right) - tile_.left;
  const uint64_t* row = &bits_[size_t(y - tile_.top) * size_t(words_)];
  for (int word = left / 64; word * 64 < right && left < right; ++word) {
    const int from = std::max(left - word * 64, 0);
    const int to = std::min(right - word * 64, 64);
    const uint64_t wanted = (to - from == 64 ? ~uint64_t(0) : ((uint64_t(1) << (to - from)) - 1))
                            << from;
    if ((row[word] & wanted) != wanted) return false;
  }
  return true;
}

PixelRect CoverMask::uncovered(const Primitive& primitive, const PixelRect& bounds,
                             double scale) const {
  const PixelRect part = bounds.intersected(tile_);
  PixelRect open{0, 0, 0, 0};
  if (part.empty()) return open;
  const auto full = [&](int y) { return full_[size_t(y - tile_.top)] != 0; };
  const auto row = [&](int y, int left, int right) {
    if (left < right && !coversRun(y, left, right))
      open = open.united({left, y, right, y + 1});
  };
  if (primitive.kind != Primitive::Kind::Circle) {
    for (int y = part.top; y < part.bottom; ++y) row(y, part.left, part.right);
    return open;
  }
  // Each row from the disc's span (its smooth edge included) widened by a pixel on each
  // side, and the pixel holding the centre, which a disc always paints.
  const DisplayPoint centre = displayPoint(primitive.points[0], scale);
  const double outer = primitive.radius * scale + 0.5;
  const double cx = std::floor(centre.x), cy = std::floor(centre.y);
  for (int y = part.top; y < part.bottom; ++y) {
    if (full(y)) continue;
    const double dy = std::max(std::abs(y + 0.5 - centre.y) - 1, 0.0);
    const double squared = outer * outer - dy * dy;
    int left = part.right, right = part.left;
    if (squared >= 0) {
      const double half = std::sqrt(squared) + 1.5;
      left = std::max(part.left, int(std::floor(centre.x - half)));
      right = std::min(part.right, int(std::ceil(centre.x + half)));
    }
    if (y == cy && cx >= part.left && cx < part.right) {
      left = std::min(left, int(cx));
      right = std::max(right, int(cx) + 1);
    }
    row(y, left, right);
  }
  return open;
}

void CoverMask::addRun(int y, int left, int right) {
  if (y < tile_.top || y >= tile_.bottom) return;
  left = std::max(left, tile_.left) - tile_.left;
  right = std::min(right, tile_.right) - tile_.left;
  if (left >= right || full_[size_t(y - tile_.top)]) return;
  uint64_t* row = &bits_[size_t(y - tile_.top) * size_t(words_)];
  for (int word = left / 64; word * 64 < right; ++word) {
    const int from = std::max(left - word * 64, 0);
    const int to = std::min(right - word * 64, 64);
    row[word] |= (to - from == 64 ? ~uint64_t(0) : ((uint64_t(1) << (to - from)) - 1)) << from;
  }
  // A row is full when all its words are, the last one up to the tile's edge.
  const int width = tile_.width();
  bool all = true;
  for (int word = 0; word < words_ && all; ++word) {
    const int bits = std::min(width - word * 64, 64);
    const uint64_t wanted = bits == 64 ? ~uint64_t(0) : (uint64_t(1) << bits) - 1;
    all = (row[word] & wanted) == wanted;
  }
  full_[size_t(y - tile_.top)] = all;
}

void CoverMask::add(const Primitive& primitive, double scale, Edges edges) {
  if (primitive.kind == Primitive::Kind::Box) {
    // As Canvas::fillRect: the pixels whose centres lie within its edges.
    const Rect<double> area = boxArea(primitive, scale);
    const int top = firstCentre(area.top, tile_.top, tile_.bottom);
    const int bottom = firstCentre(area.bottom, tile_.top, tile_.bottom);
    const int left = firstCentre(area.left, tile_.left, tile_.right);
    const int right = firstCentre(area.right, tile_.left, tile_.right);
    for (int y = top; y < bottom; ++y) addRun(y, left, right);
    return;
  }
  if (primitive.kind != Primitive::Kind::Circle) return;
  const DisplayPoint centre = displayPoint(primitive.points[0], scale);
  const double radius = primitive.radius * scale;
  const double inner = (edges == Edges::Smooth ? radius - 0.5 : radius) - kSafety;
  if (!(inner > 0) || !std::isfinite(centre.x) || !std::isfinite(centre.y)) return;
  const int top = firstCentre(centre.y - inner, tile_.top, tile_.bottom);
  const int bottom = firstCentre(centre.y + inner, tile_.top, tile_.bottom);
  for (int y = top; y < bottom; ++y) {
    const double dy = y + 0.5 - centre.y;
    const double squared = inner * inner - dy * dy;
    if (squared <= 0) continue;
    const double half = std::sqrt(squared);
    // Centres inside the inner circle, a pixel short at each end to be safe.
    addRun(y, firstCentre(centre.x - half, tile_.left - 2, tile_.right + 2) + 1,
           firstCentre(centre.x + half, tile_.left - 2, tile_.right + 2) - 1);
  }
}

}  // namespace zukei
