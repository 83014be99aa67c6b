// zukei-imgdiff A.png B.png [tolerance]
//
// Prints the fraction of pixels in which any channel differs by more than the tolerance
// (0 to 255, default 0). Exits 0 when the images have the same size, 1 when they do not,
// 2 on a usage error or an unreadable file. The caller decides what fraction is too much.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "image_compare.h"
#include "png_reader.h"

namespace {

int usage() {
  std::fprintf(stderr, "usage: zukei-imgdiff A.png B.png [tolerance 0-255]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) return usage();
  int tolerance = 0;
  if (argc == 4) {
    char* end = nullptr;
    const long value = std::strtol(argv[3], &end, 10);
    if (end == argv[3] || *end != '\0' || value < 0 || value > 255) return usage();
    tolerance = int(value);
  }
  zukei::Image a, b;
  std::string error;
  if (!zukei::test::readPng(argv[1], a, error) || !zukei::test::readPng(argv[2], b, error)) {
    std::fprintf(stderr, "zukei-imgdiff: %s\n", error.c_str());
    return 2;
  }
  const zukei::test::ImageDifference difference = zukei::test::compareImages(a, b, tolerance);
  if (!difference.sameSize) {
    std::fprintf(stderr, "zukei-imgdiff: sizes differ: %dx%d and %dx%d\n", a.width, a.height,
                 b.width, b.height);
    std::printf("1\n");
    return 1;
  }
  std::printf("%.6f\n", difference.differingFraction);
  return 0;
}
