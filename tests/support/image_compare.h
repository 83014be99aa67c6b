// Pixel comparison of two images, as a person comparing screenshots would allow for:
// a pixel differs when any channel differs by more than a tolerance.
#pragma once

#include "screen.h"

namespace zukei::test {

struct ImageDifference {
  bool sameSize = false;
  double differingFraction = 1.0;  // of all pixels; 1 when the sizes differ
};

ImageDifference compareImages(const Image& a, const Image& b, int tolerance);

}  // namespace zukei::test
