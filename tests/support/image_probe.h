// Reading single pixels of a composed image, by display pixel or by world point.
#pragma once

#include <cmath>
#include <cstring>

#include "screen.h"

namespace zukei::test {

inline Rgba pixel(const Image& image, int x, int y) {
  if (x < 0 || y < 0 || x >= image.width || y >= image.height) return {0, 0, 0, 0};
  Rgba colour;
  std::memcpy(&colour, &image.rgba[(size_t(y) * size_t(image.width) + size_t(x)) * 4], 4);
  return colour;
}

// The pixel under the centre of the world unit square at (x, y).
inline Rgba worldPixel(const Image& image, double x, double y, double scale) {
  return pixel(image, int(std::floor((x + 0.5) * scale)),
               int(std::floor((y + 0.5) * scale / kVerticalFactor)));
}

inline Rgba colour(int index) { return palette()[size_t(index)]; }

// A polygon's inside over a pixel: 102/255 (40 %) of its colour, rounded per channel.
inline Rgba translucent(int index, Rgba under) {
  const Rgba over = colour(index);
  const auto mix = [](int a, int b) { return uint8_t((102 * a + 153 * b + 127) / 255); };
  return {mix(over.r, under.r), mix(over.g, under.g), mix(over.b, under.b), 255};
}

inline Image composed(const Screen& screen, double scale) {
  Image image;
  screen.compose(scale, image);
  return image;
}

}  // namespace zukei::test
