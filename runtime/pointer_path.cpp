#include "pointer_path.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace zukei {

int32_t pathStep(double penRadius) {
  // Also for a radius that is not a number: the closest spacing.
  if (!(penRadius >= 2 * std::sqrt(2.0))) return 1;
  return int32_t(std::min(penRadius / std::sqrt(2.0), 65536.0));
}

std::vector<PointerUnits> pointerPath(PointerUnits from, PointerUnits to, double penRadius) {
  // In 64 bits: the difference of two 32-bit positions may not fit 32.
  const int64_t dx = int64_t(to.x) - from.x;
  const int64_t dy = int64_t(to.y) - from.y;
  const int64_t step = pathStep(penRadius);
  const int64_t longest = std::max(std::llabs(dx), std::llabs(dy));
  // Steps of at most `step` units along the longer axis; the rounded points of an evenly
  // divided line then differ by at most `step` along either axis too.
  const int64_t steps =
      std::min<int64_t>((longest + step - 1) / step, int64_t(kMaxPathPositions) + 1);
  std::vector<PointerUnits> path;
  if (steps <= 1) return path;
  path.reserve(size_t(steps - 1));
  // Rounded half away from zero: the same rule on either side of from, so the path is the
  // mirror image of the path back.
  const auto along = [steps](int64_t start, int64_t delta, int64_t k) {
    const int64_t twice = 2 * delta * k;
    const int64_t rounded =
        twice >= 0 ? (twice + steps) / (2 * steps) : -((-twice + steps) / (2 * steps));
    return int32_t(start + rounded);
  };
  for (int64_t k = 1; k < steps; ++k) path.push_back({along(from.x, dx, k), along(from.y, dy, k)});
  return path;
}

}  // namespace zukei
