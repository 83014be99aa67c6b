#include "spatial_grid.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "screen.h"

namespace zukei {

namespace {

constexpr double kAreaWidth = kWorldWidth;
constexpr double kAreaHeight = kWorldHeight / kVerticalFactor;
// Cell sizes in display units; the last level is one cell over everything.
constexpr std::array<double, 4> kCellSizes = {16, 64, 256, 1024};

int cellOf(double value, double cellSize, int count) {
  if (!(value > 0)) return 0;  // also NaN
  return std::min(int(value / cellSize), count - 1);
}

}  // namespace

int SpatialGrid::Level::cellX(double x) const { return cellOf(x, cellSize, columns); }
int SpatialGrid::Level::cellY(double y) const { return cellOf(y, cellSize, rows); }

SpatialGrid::SpatialGrid() {
  for (size_t i = 0; i < kLevels; ++i) {
    Level& level = levels_[i];
    level.cellSize = kCellSizes[i];
    level.columns = int(std::ceil(kAreaWidth / level.cellSize));  // at most 64: one mask
    level.rows = int(std::ceil(kAreaHeight / level.cellSize));
    level.cells.resize(size_t(level.columns) * size_t(level.rows));
    level.rowMask.assign(size_t(level.rows), 0);
  }
}

const SpatialGrid::Level& SpatialGrid::home(const Rect<double>& extent, int& x, int& y) const {
  for (const Level& level : levels_) {
    x = level.cellX(extent.left);
    y = level.cellY(extent.top);
    const bool fits = level.cellX(extent.right) - x <= kReachInCells &&
                      level.cellY(extent.bottom) - y <= kReachInCells;
    if (fits) return level;
  }
  return levels_.back();  // one cell: x and y are 0 there
}

void SpatialGrid::insert(uint32_t id, const Rect<double>& extent) {
  int x = 0, y = 0;
  Level& level = const_cast<Level&>(home(extent, x, y));
  level.cells[size_t(y) * size_t(level.columns) + size_t(x)].push_back(id);
  level.rowMask[size_t(y)] |= uint64_t(1) << x;
}

void SpatialGrid::clear() {
  // The storage goes too, so that what the grid holds follows what is in it, not the most
  // it ever held.
  for (Level& level : levels_) {
    for (int y = 0; y < level.rows; ++y) {
      std::vector<uint32_t>* row = &level.cells[size_t(y) * size_t(level.columns)];
      for (uint64_t held = level.rowMask[size_t(y)]; held != 0; held &= held - 1)
        std::vector<uint32_t>().swap(row[std::countr_zero(held)]);
      level.rowMask[size_t(y)] = 0;
    }
  }
}

}  // namespace zukei
