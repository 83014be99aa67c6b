// The screen model's base types and sizes, for the layers under it (raster, font, text
// grid, PNG) and the input geometry: what the world and the text grid measure, a colour,
// an image, a point, a rectangle, and the 32-bit pixels of a console's frame.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zukei {

constexpr int kWorldWidth = 640;
constexpr int kWorldHeight = 400;
// The lesson shortens vertical offsets by this factor; the display stretches them back, so
// a world y shows at y * scale / kVerticalFactor.
constexpr double kVerticalFactor = double(0.899f);
constexpr int kTextColumns = 84;
constexpr int kTextRows = 25;
constexpr int kPaletteSize = 16;
// The text grid covers the whole image: a cell is 640/84 world units wide and 16 high.
constexpr double kCellWidth = double(kWorldWidth) / kTextColumns;
constexpr double kRowHeight = double(kWorldHeight) / kTextRows;
// compose() accepts scales in this range and gives an empty image outside it.
constexpr double kMinComposeScale = 0.25;
constexpr double kMaxComposeScale = 12.0;  // 7680 pixels across
constexpr bool isComposableScale(double scale) {
  return scale >= kMinComposeScale && scale <= kMaxComposeScale;
}
// The composable scale nearest to scale (compared, not std::clamp: a scale that is not a
// number becomes the smallest).
constexpr double nearestComposableScale(double scale) {
  return scale >= kMinComposeScale ? (scale <= kMaxComposeScale ? scale : kMaxComposeScale)
                                   : kMinComposeScale;
}

struct Rgba {
  uint8_t r, g, b, a;
  bool operator==(const Rgba&) const = default;
};

// Colour 0 is black (the background); 1 to 15 are distinct on it.
const std::array<Rgba, kPaletteSize>& palette();
// The palette index a console colour number stands for: colours outside 0..15 wrap
// modulo 16 (so -1 is 15), as on a 4-bit colour register.
int paletteIndex(int colour);

// Row-major RGBA, 4 bytes a pixel.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
};

// A rectangle by its edges: left/top included, right/bottom excluded, so it is right - left wide.
template <class T>
struct Rect {
  T left{}, top{}, right{}, bottom{};

  // The rectangle of this size with its top-left corner at (x, y).
  static constexpr Rect sized(T x, T y, T width, T height) {
    return {x, y, x + width, y + height};
  }
  constexpr T width() const { return right - left; }
  constexpr T height() const { return bottom - top; }
  // Nothing inside (also when an edge is not a number).
  constexpr bool empty() const { return !(left < right && top < bottom); }
  constexpr bool contains(double x, double y) const {
    return x >= left && x < right && y >= top && y < bottom;
  }
  // The same rectangle dx to the right and dy lower.
  constexpr Rect moved(T dx, T dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
  // The smallest rectangle holding both; an empty one adds nothing.
  constexpr Rect united(const Rect& other) const {
    if (empty()) return other;
    if (other.empty()) return *this;
    return {std::min(left, other.left), std::min(top, other.top), std::max(right, other.right),
            std::max(bottom, other.bottom)};
  }
  // What lies in both; empty() when they do not meet.
  constexpr Rect intersected(const Rect& other) const {
    return {std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
            std::min(bottom, other.bottom)};
  }
  bool operator==(const Rect&) const = default;
};

// Whole pixels.
using PixelRect = Rect<int>;

// Where a 32-bit pixel keeps its 8-bit red, green and blue, and the bits set in every pixel
// (an opaque alpha, or nothing for a format without one).
struct PixelFormat {
  int redShift = 0;
  int greenShift = 8;
  int blueShift = 16;
  uint32_t opaque = 0xFF000000u;

  // The byte order of Image::rgba (R, G, B, A in memory) on this machine.
  static PixelFormat rgbaBytes();
  uint32_t pack(Rgba colour) const {
    return (uint32_t(colour.r) << redShift) | (uint32_t(colour.g) << greenShift) |
           (uint32_t(colour.b) << blueShift) | opaque;
  }
  Rgba unpack(uint32_t pixel) const {
    return {uint8_t(pixel >> redShift), uint8_t(pixel >> greenShift), uint8_t(pixel >> blueShift),
            0xFF};
  }
  bool operator==(const PixelFormat&) const = default;
};

// 32-bit pixels that a console owns, such as a window surface: the picture's top-left pixel
// at pixels, rows pitch bytes apart.
struct PixelBuffer {
  uint8_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  size_t pitch = 0;
  PixelFormat format;
};

struct WorldPoint {
  float x;
  float y;
  bool operator==(const WorldPoint&) const = default;
};

// One cell of the text grid. A full-width character stands in its first cell; the second
// cell is marked as its continuation.
struct TextCell {
  char32_t character = 0;  // 0: empty
  int colour = 0;
  bool continuation = false;
  bool operator==(const TextCell&) const = default;
};

}  // namespace zukei
