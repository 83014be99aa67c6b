/*
 * Counts the pixels of two images that differ beyond a tolerance and returns them as a share of
 * all pixels.
 */
#include "image_compare.h"

#include <cstdlib>

namespace zukei::test {

ImageDifference compareImages(const Image& a, const Image& b, int tolerance) {
  ImageDifference result;
  if (a.width != b.width || a.height != b.height || a.rgba.size() != b.rgba.size()) return result;
  result.sameSize = true;
  const size_t pixels = a.rgba.size() / 4;
  // Two empty images of the same size count as equal, which also avoids dividing by 0.
  if (pixels == 0) {
    result.differingFraction = 0;
    return result;
  }
  size_t differing = 0;
  for (size_t i = 0; i < pixels; ++i) {
    for (size_t channel = 0; channel < 4; ++channel) {
      if (std::abs(int(a.rgba[i * 4 + channel]) - int(b.rgba[i * 4 + channel])) > tolerance) {
        ++differing;
        // One channel is enough; going on would count the pixel twice.
        break;
      }
    }
  }
  result.differingFraction = double(differing) / double(pixels);
  return result;
}

}  // namespace zukei::test
