#include "screen.h"

#include <cmath>

#include "primitive.h"
#include "screen_impl.h"

namespace zukei {

namespace {

bool finite(float value) { return std::isfinite(value); }

}  // namespace

Screen::Screen() : impl_(std::make_unique<Impl>()) {}
Screen::~Screen() = default;

void Screen::clear() {
  const bool hadGraphics = impl_->displayList.size() != 0;
  impl_->displayList.clear();
  impl_->replaced.clear();
  // What the frame shows of the old graphics is not known shape by shape any more.
  if (hadGraphics) impl_->frame.drawn = false;
  const bool textCleared = impl_->textGrid.clear();
  if (textCleared) ++impl_->textRevision;
  if (textCleared || hadGraphics) ++impl_->revision;
}

std::shared_ptr<const Screen::Content> Screen::content() const {
  return std::make_shared<const Content>(Content{impl_->displayList, impl_->textGrid});
}

void Screen::restore(const Content& content) {
  impl_->displayList = content.displayList;
  impl_->textGrid = content.textGrid;
  impl_->frame.drawn = false;  // drawn whole: what the frame holds is of another picture
  impl_->replaced.clear();
  ++impl_->revision;
  ++impl_->textRevision;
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
  if (changed) {
    ++impl_->revision;
    ++impl_->textRevision;
  }
  return next;
}

void Screen::eraseToEndOfRow(int column, int row) {
  if (impl_->textGrid.eraseToEndOfRow(column, row)) {
    ++impl_->revision;
    ++impl_->textRevision;
  }
}

TextCell Screen::cell(int column, int row) const { return impl_->textGrid.cell(column, row); }

void Screen::setSmoothEdges(bool smooth) {
  const Edges edges = smooth ? Edges::Smooth : Edges::Hard;
  if (edges == impl_->edges) return;
  impl_->edges = edges;
  impl_->frame.drawn = false;
  ++impl_->revision;
}

uint64_t Screen::revision() const { return impl_->revision; }

uint64_t Screen::textRevision() const { return impl_->textRevision; }

size_t Screen::displayListSize() const { return impl_->displayList.size(); }

size_t Screen::flattenedCount() const { return impl_->displayList.flattenedCount(); }

int Screen::imageWidth(double scale) { return int(std::lround(kWorldWidth * scale)); }

int Screen::imageHeight(double scale) {
  return int(std::lround(kWorldHeight * scale / kVerticalFactor));
}

}  // namespace zukei
