#include "screen.h"

#include <cmath>

#include "display_list.h"
#include "font.h"
#include "primitive.h"
#include "raster.h"
#include "text_encoding.h"
#include "text_grid.h"

namespace zukei {

struct Screen::Impl {
  DisplayList displayList;
  TextGrid textGrid;
  uint64_t revision = 0;

  // The graphics plane rasterized at cacheScale (0: nothing cached), holding the first
  // displayList.drawnCount() primitives.
  Image graphics;
  double cacheScale = 0;
  GlyphCache glyphs;

  void add(Primitive primitive) {
    if (displayList.add(std::move(primitive))) ++revision;
  }
};

namespace {

bool finite(float value) { return std::isfinite(value); }

}  // namespace

Screen::Screen() : impl_(std::make_unique<Impl>()) {}
Screen::~Screen() = default;

void Screen::clear() {
  const bool hadGraphics = !impl_->displayList.items().empty();
  impl_->displayList.clear();
  impl_->cacheScale = 0;
  if (impl_->textGrid.clear() || hadGraphics) ++impl_->revision;
}

void Screen::segment(float x1, float y1, float x2, float y2, int colour) {
  if (!finite(x1) || !finite(y1) || !finite(x2) || !finite(y2)) return;
  impl_->add({Primitive::Kind::Segment, paletteIndex(colour), {{x1, y1}, {x2, y2}}, 0, {}});
}

void Screen::box(float x1, float y1, float x2, float y2, int colour) {
  if (!finite(x1) || !finite(y1) || !finite(x2) || !finite(y2)) return;
  const WorldPoint low{std::min(x1, x2), std::min(y1, y2)};
  const WorldPoint high{std::max(x1, x2), std::max(y1, y2)};
  impl_->add({Primitive::Kind::Box, paletteIndex(colour), {low, high}, 0, {}});
}

void Screen::circle(float cx, float cy, float radius, int colour) {
  if (!finite(cx) || !finite(cy) || !finite(radius)) return;
  impl_->add({Primitive::Kind::Circle, paletteIndex(colour), {{cx, cy}}, std::abs(radius), {}});
}

void Screen::polygon(const std::vector<WorldPoint>& points, int colour) {
  for (WorldPoint point : points)
    if (!finite(point.x) || !finite(point.y)) return;
  if (points.empty()) return;
  if (points.size() < 3) {
    segment(points.front().x, points.front().y, points.back().x, points.back().y, colour);
    return;
  }
  impl_->add({Primitive::Kind::Polygon, paletteIndex(colour), points, 0, {}});
}

void Screen::graphicText(float x, float y, const std::string& utf8, int colour) {
  if (!finite(x) || !finite(y) || utf8.empty()) return;
  impl_->add({Primitive::Kind::Text, paletteIndex(colour), {{x, y}}, 0, utf8});
}

int Screen::text(int column, int row, const std::string& utf8, int colour) {
  bool changed = false;
  const int next = impl_->textGrid.write(column, row, utf8, paletteIndex(colour), changed);
  if (changed) ++impl_->revision;
  return next;
}

void Screen::eraseToEndOfRow(int column, int row) {
  if (impl_->textGrid.eraseToEndOfRow(column, row)) ++impl_->revision;
}

TextCell Screen::cell(int column, int row) const { return impl_->textGrid.cell(column, row); }

uint64_t Screen::revision() const { return impl_->revision; }

size_t Screen::displayListSize() const { return impl_->displayList.items().size(); }

int Screen::imageWidth(double scale) { return int(std::lround(kWorldWidth * scale)); }

int Screen::imageHeight(double scale) {
  return int(std::lround(kWorldHeight * scale / kVerticalFactor));
}

void Screen::compose(double scale, Image& out) const {
  if (!(scale >= kMinComposeScale && scale <= kMaxComposeScale)) {
    out = Image{};
    return;
  }
  Impl& impl = *impl_;
  if (scale != impl.cacheScale) {
    Canvas::reset(impl.graphics, imageWidth(scale), imageHeight(scale), palette()[0]);
    impl.glyphs.setScale(scale);
    impl.displayList.markNoneDrawn();
    impl.cacheScale = scale;
  }
  Canvas graphics(impl.graphics);
  const std::vector<Primitive>& items = impl.displayList.items();
  for (size_t i = impl.displayList.drawnCount(); i < items.size(); ++i)
    drawPrimitive(items[i], scale, graphics, impl.glyphs);
  impl.displayList.markAllDrawn();

  out.width = impl.graphics.width;
  out.height = impl.graphics.height;
  out.rgba = impl.graphics.rgba;
  if (impl.textGrid.empty()) return;
  Canvas canvas(out);
  for (int row = 0; row < kTextRows; ++row) {
    for (int column = 0; column < kTextColumns; ++column) {
      const TextCell cell = impl.textGrid.cell(column, row);
      if (cell.character == 0) continue;
      const int cells = characterCells(cell.character);
      drawGlyph(canvas, impl.glyphs, column * cellWidthPixels(scale), row * rowHeightPixels(scale),
                cell.character, cells, palette()[size_t(cell.colour)]);
    }
  }
}

}  // namespace zukei
