#include "cover_mask.h"

#include <bit>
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

// A row or column from a double that may be huge or not a number, within low..high.
int clampPixel(double value, int low, int high) {
  if (!(value > low)) return low;
  return value >= high ? high : int(value);
}

}  // namespace

CoverMask::CoverMask(const PixelRect& tile)
    : tile_(tile), words_((tile.width() + 63) / 64),
      bits_(size_t(std::max(words_, 0)) * size_t(std::max(tile.height(), 0)), 0),
      full_(size_t(std::max(tile.height(), 0)), 0) {}

bool CoverMask::openRun(int y, int& left, int& right) const {
  if (full_[size_t(y - tile_.top)]) return false;
  const int from = std::max(left, tile_.left) - tile_.left;
  const int to = std::min(right, tile_.right) - tile_.left;
  if (from >= to) return false;
  const uint64_t* row = &bits_[size_t(y - tile_.top) * size_t(words_)];
  // The bits of word `word` from `from` to `to`, uncovered.
  const auto open = [&](int word) {
    const int low = std::max(from - word * 64, 0);
    const int high = std::min(to - word * 64, 64);
    const uint64_t wanted =
        (high - low == 64 ? ~uint64_t(0) : ((uint64_t(1) << (high - low)) - 1)) << low;
    return ~row[word] & wanted;
  };
  int word = from / 64;
  const int lastWord = (to - 1) / 64;
  uint64_t bits = 0;
  while (word <= lastWord && (bits = open(word)) == 0) ++word;
  if (bits == 0) return false;
  left = tile_.left + word * 64 + std::countr_zero(bits);
  int back = lastWord;
  while ((bits = open(back)) == 0) --back;
  right = tile_.left + back * 64 + 64 - std::countl_zero(bits);
  return true;
}

namespace {

// Whether a row of the mask is covered across a part of the tile: the part's bits in the
// first and the last of its words, the same for every row.
class Across {
 public:
  Across(const PixelRect& part, const PixelRect& tile)
      : firstWord_((part.left - tile.left) / 64), lastWord_((part.right - tile.left - 1) / 64),
        firstBits_(~uint64_t(0) << ((part.left - tile.left) % 64)),
        lastBits_(~uint64_t(0) >> (63 - (part.right - tile.left - 1) % 64)) {}
  bool covered(const uint64_t* bits) const {
    if (firstWord_ == lastWord_) {
      const uint64_t wanted = firstBits_ & lastBits_;
      return (bits[firstWord_] & wanted) == wanted;
    }
    if ((bits[firstWord_] & firstBits_) != firstBits_ || (bits[lastWord_] & lastBits_) != lastBits_)
      return false;
    for (int word = firstWord_ + 1; word < lastWord_; ++word)
      if (bits[word] != ~uint64_t(0)) return false;
    return true;
  }

 private:
  int firstWord_, lastWord_;
  uint64_t firstBits_, lastBits_;
};

}  // namespace

PixelRect CoverMask::uncovered(const Primitive& primitive, const PixelRect& bounds,
                             double scale) const {
  if (primitive.kind == Primitive::Kind::Circle)
    return uncoveredDisc(displayPoint(primitive.points[0], scale), primitive.radius * scale,
                         bounds);
  const PixelRect part = bounds.intersected(tile_);
  PixelRect open{0, 0, 0, 0};
  if (part.empty()) return open;
  // Most marks of a long trail lie under later ones, the whole part and all: then neither
  // the shape nor its rows need reckoning.
  const Across across(part, tile_);
  int firstOpen = part.top;  // the first row not covered across the whole part
  while (firstOpen < part.bottom && across.covered(rowBits(firstOpen))) ++firstOpen;
  if (firstOpen == part.bottom) return open;
  // Only the run from the row's first uncovered pixel to its last: drawn clipped to that,
  // the shape paints every pixel that can still show.
  for (int y = firstOpen; y < part.bottom; ++y) {
    int left = part.left, right = part.right;
    if (openRun(y, left, right)) open = open.united({left, y, right, y + 1});
  }
  return open;
}

PixelRect CoverMask::uncoveredDisc(DisplayPoint centre, double radius,
                                   const PixelRect& bounds) const {
  const PixelRect part = bounds.intersected(tile_);
  PixelRect open{0, 0, 0, 0};
  if (part.empty()) return open;
  const Across across(part, tile_);
  int firstOpen = part.top;
  while (firstOpen < part.bottom && across.covered(rowBits(firstOpen))) ++firstOpen;
  if (firstOpen == part.bottom) return open;
  // Each row's pixels as Canvas::fillDisc reckons them, with the same arithmetic (so the
  // very same pixels): the centres within the disc's outer edge (its smooth edge included,
  // which holds a hard edge's pixels too), and the pixel holding the centre, which a disc
  // always paints.
  const double outer = radius + 0.5;
  const double cx = std::floor(centre.x), cy = std::floor(centre.y);
  const int top = clampPixel(std::floor(centre.y - outer - 0.5), firstOpen, part.bottom);
  const int bottom = clampPixel(std::ceil(centre.y + outer - 0.5) + 1, firstOpen, part.bottom);
  for (int y = firstOpen; y < part.bottom; ++y) {
    // A row covered across the whole part is covered where the disc may paint.
    if (y > firstOpen && across.covered(rowBits(y))) continue;
    int left = part.right, right = part.left;
    if (y >= top && y < bottom) {
      const double dy = y + 0.5 - centre.y;
      const double squared = outer * outer - dy * dy;
      if (squared >= 0) {
        const double half = std::sqrt(squared);
        left = clampPixel(std::ceil(centre.x - half - 0.5), part.left, part.right);
        right = clampPixel(std::floor(centre.x + half - 0.5) + 1, part.left, part.right);
      }
    }
    if (y == cy && cx >= part.left && cx < part.right) {
      left = std::min(left, int(cx));
      right = std::max(right, int(cx) + 1);
    }
    if (left < right && openRun(y, left, right)) open = open.united({left, y, right, y + 1});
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
  fullRows_ += all;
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
  if (primitive.kind == Primitive::Kind::Circle)
    addDisc(displayPoint(primitive.points[0], scale), primitive.radius * scale, edges, tile_);
}

void CoverMask::addDisc(DisplayPoint centre, double radius, Edges edges,
                        const PixelRect& within) {
  const double inner = (edges == Edges::Smooth ? radius - 0.5 : radius) - kSafety;
  if (!(inner > 0) || !std::isfinite(centre.x) || !std::isfinite(centre.y)) return;
  const PixelRect part = within.intersected(tile_);
  if (part.empty()) return;
  const int top = firstCentre(centre.y - inner, part.top, part.bottom);
  const int bottom = firstCentre(centre.y + inner, part.top, part.bottom);
  for (int y = top; y < bottom; ++y) {
    if (full_[size_t(y - tile_.top)]) continue;
    const double dy = y + 0.5 - centre.y;
    const double squared = inner * inner - dy * dy;
    if (squared <= 0) continue;
    const double half = std::sqrt(squared);
    // Centres inside the inner circle.
    addRun(y, firstCentre(centre.x - half, part.left, part.right),
           firstCentre(centre.x + half, part.left, part.right));
  }
}

}  // namespace zukei
