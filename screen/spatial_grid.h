// Numbered items over the display area (640 x 400 / 0.899 display units), found again by
// the rectangles they lie in or meet. Uniform grids of three cell sizes and one cell for the
// whole area: an item goes into the finest grid whose cells are at least half its size,
// into the one cell that holds its top-left corner. So a pen mark sits in a small cell and a
// long line in a large one, and a lookup touches only the cells under the rectangle asked
// about: for the items that may lie inside it, just those; for the items that may meet it,
// those and the cells above and to the left that an item's top-left corner can be in.
// Rectangles are in display units: world x, and world y divided by the vertical factor.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "screen_types.h"

namespace zukei {

class SpatialGrid {
 public:
  SpatialGrid();

  void insert(uint32_t id, const Rect<double>& extent);
  void clear();

  // Calls visit(id) once for each item whose top-left corner may lie inside extent, and
  // perhaps for others: every item lying inside extent is among them.
  template <class Visit>
  void forEachWithin(const Rect<double>& extent, Visit&& visit) const {
    visitCells(extent, 0, visit);
  }
  // Calls visit(id) once for each item kept in the cell that an item of this extent goes
  // to: every item of the same extent is among them.
  template <class Visit>
  void forEachAt(const Rect<double>& extent, Visit&& visit) const {
    int x = 0, y = 0;
    const Level& level = home(extent, x, y);
    for (uint32_t id : level.cells[size_t(y) * size_t(level.columns) + size_t(x)]) visit(id);
  }
  // Calls visit(id) once for each item that may meet extent, and perhaps for others.
  template <class Visit>
  void forEachNear(const Rect<double>& extent, Visit&& visit) const {
    visitCells(extent, kReachInCells, visit);
  }

 private:
  // An item is at most this many of its level's cells wider or taller than one cell.
  static constexpr int kReachInCells = 2;

  struct Level {
    double cellSize = 0;
    int columns = 0;
    int rows = 0;
    std::vector<std::vector<uint32_t>> cells;
    std::vector<uint64_t> rowMask;  // per row of cells, a bit for each cell that holds items
    int cellX(double x) const;
    int cellY(double y) const;
  };

  // The level and cell an item of this extent goes to.
  const Level& home(const Rect<double>& extent, int& x, int& y) const;

  template <class Visit>
  void visitCells(const Rect<double>& extent, int widenBy, Visit& visit) const {
    for (const Level& level : levels_) {
      const int x0 = std::max(level.cellX(extent.left) - widenBy, 0);
      const int y0 = std::max(level.cellY(extent.top) - widenBy, 0);
      const int x1 = level.cellX(extent.right);
      const int y1 = level.cellY(extent.bottom);
      if (x0 > x1) continue;
      const uint64_t columns = (~uint64_t(0) >> (63 - (x1 - x0))) << x0;
      for (int y = y0; y <= y1; ++y) {
        const std::vector<uint32_t>* row = &level.cells[size_t(y) * size_t(level.columns)];
        for (uint64_t held = level.rowMask[size_t(y)] & columns; held != 0; held &= held - 1)
          for (uint32_t id : row[std::countr_zero(held)]) visit(id);
      }
    }
  }

  static constexpr size_t kLevels = 4;
  std::array<Level, kLevels> levels_;
};

}  // namespace zukei
