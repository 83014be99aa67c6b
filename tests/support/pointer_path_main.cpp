// zukei-pointer-path RADIUS X1 Y1 X2 Y2: the positions a window or the browser hands the
// lesson between two pointer positions reported with the button held, for a pen of that
// radius, one "X Y" a line. End-to-end tests write them into the key script of the headless
// run they compare with, since a key script gets no positions it does not name.
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "pointer_path.h"

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: zukei-pointer-path RADIUS X1 Y1 X2 Y2\n");
    return 2;
  }
  double radius = 0;
  long numbers[4];
  try {
    size_t used = 0;
    radius = std::stod(argv[1], &used);
    if (argv[1][used] != '\0') throw std::invalid_argument(argv[1]);
    for (int i = 0; i < 4; ++i) {
      numbers[i] = std::stol(argv[i + 2], &used);
      if (argv[i + 2][used] != '\0') throw std::invalid_argument(argv[i + 2]);
    }
  } catch (const std::exception&) {
    std::fprintf(stderr, "zukei-pointer-path: RADIUS must be a number and X1 Y1 X2 Y2 whole numbers\n");
    return 2;
  }
  const auto unit = [](long value) { return int32_t(value); };
  for (const zukei::PointerUnits& p : zukei::pointerPath({unit(numbers[0]), unit(numbers[1])},
                                                          {unit(numbers[2]), unit(numbers[3])},
                                                          radius))
    std::printf("%d %d\n", int(p.x), int(p.y));
  return 0;
}
