// Where the picture sits on an output and what the pointer's pixel means to the lesson.
#pragma once

#include <cstdint>

#include "screen_types.h"

namespace zukei {

// The picture's place in the window's pixels: letterboxed, centred, aspect kept.
struct Viewport {
  PixelRect area;
  double scale = 1;  // pixels per horizontal world unit
  bool operator==(const Viewport&) const = default;
};

// The largest picture that fits an output of width x height pixels, centred in it.
Viewport fitPicture(int outputWidth, int outputHeight);

// The largest scale whose whole picture fits width x height pixels (never below a small
// minimum, so a tiny screen still gets a usable window).
double largestScale(int width, int height);

// The pointer in the units PfMOUSE1 reports: x in world units (0 to 639), y in display units
// of the same scale (0 to 443, so that 0.899 * y is the world y under the pointer). A
// pointer outside the picture reports the nearest edge.
struct PointerUnits {
  int32_t x = 0;
  int32_t y = 0;
};
PointerUnits pointerUnits(const Viewport& viewport, double pixelX, double pixelY);

// The largest y PfMOUSE1 reports.
int32_t maxPointerY();

}  // namespace zukei
