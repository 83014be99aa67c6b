// Composing the picture: whole into an image, or into a console's frame only where it
// changed since the frame was last brought up to date.
//
// A frame holds the graphics with the text already laid over them; nothing else is kept at
// the frame's size. A shape added since the last update is painted straight into the frame,
// each pixel with the text over it (the text layer knows the glyphs). Where that cannot be
// right, the region is drawn again from scratch from the display list's shapes that meet
// it: the boxes of changed text cells, where a shape that blends with what lies under it
// (graphic text, a translucent polygon, a smooth edge) falls on text, and around a new
// proof line over a polygon already in the frame (the polygon lies under the line's margin,
// whose pixels under the polygon the frame no longer holds).
//
// The frame also knows, in tiles, where it holds anything but the background (with the
// text over it). A box of the background colour, the lesson's clearing of its figure area
// before every redraw, paints only where the tiles hold something: after a key that is the
// neighbourhood of the old figure, not the whole area, and only that part is shown anew.
#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "cover_mask.h"
#include "parallel_tiles.h"
#include "primitive.h"
#include "raster.h"
#include "screen_impl.h"
#include "text_encoding.h"

namespace zukei {

namespace {

PixelBuffer bufferOf(Image& image) {
  return {image.rgba.data(), image.width, image.height, size_t(image.width) * 4,
          PixelFormat::rgbaBytes()};
}

// The pixels of a region in display units at the scale, with a pixel to spare, within the
// image. (This and the next are not inlined: one copy serves their callers, in a page's
// module as well.)
[[gnu::noinline]] PixelRect pixelsOf(const Rect<double>& reach, double scale, int width,
                                     int height) {
  if (reach.empty()) return {0, 0, 0, 0};
  const auto low = [](double value) { return int(std::floor(value)) - 1; };
  const auto high = [](double value) { return int(std::ceil(value)) + 1; };
  return {std::max(low(reach.left * scale), 0), std::max(low(reach.top * scale), 0),
          std::min(high(reach.right * scale), width), std::min(high(reach.bottom * scale), height)};
}

// The pixels a primitive may paint at the scale, with a pixel to spare, within the image.
[[gnu::noinline]] PixelRect pixelBounds(const Primitive& primitive, double scale, int width,
                                        int height) {
  const double margin = (pixelReach(primitive, scale) + 1) / scale;
  return pixelsOf(shapeReach(primitive, margin), scale, width, height);
}

// A circle's pixels within the image, reckoned straight from its centre (cheaper than
// pixelBounds for the marks of a long trail): the centres of the pixels it paints lie
// within its radius and half a pixel (a smooth edge's), the pixels half a pixel beyond; and
// half a pixel to spare, so that a row or a column more is never tested.
PixelRect circleBounds(DisplayPoint centre, float radius, double scale, int width, int height) {
  const double reach = std::abs(double(radius)) * scale + 1.5;
  const auto clamped = [](double value, int limit) {
    if (!(value > 0)) return 0;  // also NaN
    return value >= limit ? limit : int(value);
  };
  return {clamped(std::floor(centre.x - reach), width), clamped(std::floor(centre.y - reach), height),
          clamped(std::ceil(centre.x + reach), width), clamped(std::ceil(centre.y + reach), height)};
}

// A graphic text's glyphs made (so that drawing threads only read them) and a proof line's
// shield, which polygons are kept from painting over, added to shields.
void prepareSpecial(Screen::Impl& impl, const Primitive& primitive, double scale,
                    std::vector<Capsule>& shields) {
  if (primitive.kind == Primitive::Kind::Text) {
    for (const TextCharacter& character : splitText(primitive.text))
      impl.glyphs.glyph(character.codePoint, character.cells);
  }
  if (primitive.proofLine()) shields.push_back(proofLineShield(primitive, scale));
}

void prepare(Screen::Impl& impl, double scale) {
  impl.glyphs.setScale(scale);
  impl.textLayer.sync(impl.textGrid, impl.glyphs);
}

// Display units around a rectangle of pixels, a pixel wider on every side.
Rect<double> around(PixelRect rect, double scale) {
  return {(rect.left - 1) / scale, (rect.top - 1) / scale, (rect.right + 1) / scale,
          (rect.bottom + 1) / scale};
}

// The shields of the proof lines whose margins may meet a region (all of them for the whole
// image), which polygons are kept from painting over.
std::vector<Capsule> shieldsMeeting(const Screen::Impl& impl, double scale,
                                   const Rect<double>* region) {
  std::vector<Capsule> shields;
  const auto keep = [&](const Primitive& primitive) {
    if (primitive.proofLine()) shields.push_back(proofLineShield(primitive, scale));
  };
  if (region == nullptr) {
    impl.displayList.forEach(keep);
  } else {
    impl.displayList.forEachMeeting(*region, keep);
  }
  return shields;
}

// A whole picture of this many shapes or more (a long pen trail) is drawn in tiles on all
// cores (in turn where there are no threads, the page's build: leaving out the marks that
// later ones cover is most of the gain); fewer cost less than starting the threads.
constexpr size_t kParallelFrom = 2048;
constexpr int kParallelTileWidth = 128;
constexpr int kParallelTileHeight = 64;
constexpr unsigned kParallelThreads = 16;

// The whole picture from scratch, in tiles shared among threads: each tile is drawn like a
// region of its own (clipped, the same pixels), from the shapes whose pixels may reach it,
// in order, less those that later shapes paint over whole there (CoverMask). The glyphs of
// the graphic text are made first, so the threads only read them.
void drawWholeInParallel(Screen::Impl& impl, double scale, const PixelBuffer& frame,
                         unsigned threads) {
  const PixelRect all{0, 0, frame.width, frame.height};
  const std::vector<PixelRect> tiles = tilesOf(all, kParallelTileWidth, kParallelTileHeight);
  const int columns = (frame.width + kParallelTileWidth - 1) / kParallelTileWidth;
  struct Shape {
    const Primitive* primitive;
    PixelRect bounds;  // where it may paint; in a tile, then where it must be drawn
  };
  // In slices of the display list's places on all threads, with next to no allocation there
  // (the threads would wait on the allocator's lock): each shape's bounds, how many of the
  // slice's shapes each tile gets, and the places of graphic text and proof lines; then each
  // tile's shapes, in order, into a range of one list, slice after slice.
  const DisplayList& list = impl.displayList;
  constexpr size_t kSlice = 4096;
  const size_t places = list.places();
  const size_t slices = (places + kSlice - 1) / kSlice;
  const auto sliceEnd = [&](size_t slice) { return std::min(places, (slice + 1) * kSlice); };
  std::vector<PixelRect> bounds(places);
  std::vector<size_t> placed(slices * tiles.size(), 0);  // counts, then where each goes
  std::vector<std::vector<uint32_t>> special(slices);
  const auto eachTile = [&](const PixelRect& reach, auto visit) {
    for (int ty = reach.top / kParallelTileHeight; ty * kParallelTileHeight < reach.bottom; ++ty)
      for (int tx = reach.left / kParallelTileWidth; tx * kParallelTileWidth < reach.right; ++tx)
        visit(size_t(ty) * size_t(columns) + size_t(tx));
  };
  forEachInParallel(slices, threads, [&](size_t slice) {
    size_t* counts = &placed[slice * tiles.size()];
    for (size_t i = slice * kSlice; i < sliceEnd(slice); ++i) {
      const Primitive* primitive = list.atPlace(i);
      if (primitive == nullptr) {
        bounds[i] = {0, 0, 0, 0};
        continue;
      }
      if (primitive->kind == Primitive::Kind::Text || primitive->proofLine())
        special[slice].push_back(uint32_t(i));
      bounds[i] = pixelBounds(*primitive, scale, frame.width, frame.height);
      if (!bounds[i].empty()) eachTile(bounds[i], [&](size_t tile) { ++counts[tile]; });
    }
  });
  // The glyphs the graphic text needs, made before the tiles so that the threads only read
  // them, and the shields of all the proof lines, which polygons are kept from painting over.
  std::vector<Capsule> shields;
  for (const std::vector<uint32_t>& found : special) {
    for (const uint32_t i : found) prepareSpecial(impl, *list.atPlace(i), scale, shields);
  }
  // Tile by tile, slice by slice: where the slice's shapes of the tile start.
  std::vector<size_t> tileStart(tiles.size() + 1, 0);
  size_t at = 0;
  for (size_t tile = 0; tile < tiles.size(); ++tile) {
    tileStart[tile] = at;
    for (size_t slice = 0; slice < slices; ++slice) {
      const size_t count = placed[slice * tiles.size() + tile];
      placed[slice * tiles.size() + tile] = at;
      at += count;
    }
  }
  tileStart[tiles.size()] = at;
  std::vector<Shape> inTiles(at);
  forEachInParallel(slices, threads, [&](size_t slice) {
    size_t* next = &placed[slice * tiles.size()];
    for (size_t i = slice * kSlice; i < sliceEnd(slice); ++i) {
      if (bounds[i].empty()) continue;
      const Primitive* primitive = list.atPlace(i);
      eachTile(bounds[i], [&](size_t tile) { inTiles[next[tile]++] = {primitive, bounds[i]}; });
    }
  });
  // The tiles with the most shapes first, so that no long one is left to the end alone.
  const auto shapesIn = [&](uint32_t tile) { return tileStart[tile + 1] - tileStart[tile]; };
  std::vector<uint32_t> byShapes(tiles.size());
  std::iota(byShapes.begin(), byShapes.end(), 0u);
  std::stable_sort(byShapes.begin(), byShapes.end(),
                   [&](uint32_t a, uint32_t b) { return shapesIn(a) > shapesIn(b); });
  const DrawStyle style{impl.edges, &shields};
  forEachInParallel(tiles.size(), threads, [&](size_t order) {
    const size_t index = byShapes[order];
    const PixelRect& tile = tiles[index];
    Shape* shapes = inTiles.data() + tileStart[index];
    const size_t count = tileStart[index + 1] - tileStart[index];
    // From the last shape back: one whose pixels later ones all paint over is left out.
    CoverMask covered(tile);
    // Once later shapes cover the whole tile, none before them is tested: none can show.
    size_t first = count;
    while (first > 0 && !covered.whole()) {
      --first;
      Shape& shape = shapes[first];
      shape.bounds = covered.uncovered(*shape.primitive, shape.bounds, scale);
      if (!shape.bounds.empty()) covered.add(*shape.primitive, scale, impl.edges);
    }
    Canvas canvas(frame, tile);
    canvas.fillRect(tile.left, tile.top, tile.right, tile.bottom, palette()[0]);
    for (size_t k = first; k < count; ++k) {
      const Shape& shape = shapes[k];
      if (shape.bounds.empty()) continue;
      Canvas part(frame, shape.bounds);
      drawPrimitive(*shape.primitive, scale, part, impl.glyphs, style);
    }
    impl.textLayer.blendOver(canvas, tile);
  });
}

// The whole picture from scratch on one thread (the page's single-thread module): as in
// tiles, but with one mask over the whole picture, so each shape is tested once, from the
// last back, and no tile lists are made. The shapes that can show, with the rectangles
// around their pixels that can, are then drawn in order.
//
// The mask only grows from the last shape back, so what a circle was found to do holds for
// every earlier circle of the same geometry: one just like a later one found covered is
// covered (not tested), one just like a later one already added adds nothing (not added)
// and can show only within the rectangle where that one could.
// The display list numbers the circles' geometries as they are added; the walk reads a
// circle's number and, when it must be tested, its geometry, not its record.
void drawWholeInTurn(Screen::Impl& impl, double scale, const PixelBuffer& frame) {
  const PixelRect all{0, 0, frame.width, frame.height};
  const DisplayList& list = impl.displayList;
  struct Shown {
    const Primitive* primitive;
    PixelRect part;  // where it must be drawn
  };
  std::vector<Shown> shown;  // from the last shape to the first
  std::vector<const Primitive*> special;  // graphic text and proof lines
  CoverMask covered(all);
  enum Met : uint8_t { kNew, kAdded, kCovered };
  using CircleGeometries = DisplayList::CircleGeometries;
  const CircleGeometries& geometries = list.geometries();
  std::vector<uint8_t> met(geometries.size(), kNew);
  std::vector<PixelRect> open(geometries.size());  // where one that showed could
  for (size_t place = list.places(); place-- > 0;) {
    const uint32_t circle = list.circleAt(place);
    if (circle == CircleGeometries::kGone) continue;
    if (circle != CircleGeometries::kOther) {
      if (covered.whole() || met[circle] == kCovered) continue;
      const CircleGeometries::Geometry& geometry = geometries[circle];
      const DisplayPoint centre = displayPoint(geometry.centre, scale);
      const double radius = geometry.radius * scale;
      // A circle just like a later one that showed can show only where that one could.
      const PixelRect bounds = met[circle] == kAdded ? open[circle]
                                                     : circleBounds(centre, geometry.radius,
                                                                    scale, frame.width,
                                                                    frame.height);
      const PixelRect part = covered.uncoveredDisc(centre, radius, bounds);
      if (part.empty()) {
        met[circle] = kCovered;
        continue;
      }
      if (met[circle] == kNew) {
        covered.addDisc(centre, radius, impl.edges, part);
        met[circle] = kAdded;
      }
      open[circle] = part;
      shown.push_back({&list.shapeAt(place), part});
      continue;
    }
    const Primitive* primitive = list.atPlace(place);
    if (primitive == nullptr) continue;
    if (primitive->kind == Primitive::Kind::Text || primitive->proofLine())
      special.push_back(primitive);
    if (covered.whole()) continue;
    const PixelRect bounds = pixelBounds(*primitive, scale, frame.width, frame.height);
    if (bounds.empty()) continue;
    const PixelRect part = covered.uncovered(*primitive, bounds, scale);
    if (part.empty()) continue;
    covered.add(*primitive, scale, impl.edges);
    shown.push_back({primitive, part});
  }
  // The glyphs the graphic text needs, and the shields of all the proof lines, which
  // polygons are kept from painting over (in the order of the list, as elsewhere).
  std::vector<Capsule> shields;
  for (size_t k = special.size(); k-- > 0;) prepareSpecial(impl, *special[k], scale, shields);
  const DrawStyle style{impl.edges, &shields};
  Canvas canvas(frame, all);
  canvas.fillRect(all.left, all.top, all.right, all.bottom, palette()[0]);
  for (size_t k = shown.size(); k-- > 0;) {
    Canvas part(frame, shown[k].part);
    drawPrimitive(*shown[k].primitive, scale, part, impl.glyphs, style);
  }
  impl.textLayer.blendOver(canvas, all);
}

// Draws the region of the picture from scratch: the background, every shape that meets it
// in order, the text over them.
void drawRegion(Screen::Impl& impl, double scale, const PixelBuffer& frame, PixelRect region) {
  const bool whole = region == PixelRect{0, 0, frame.width, frame.height};
  if (whole && impl.displayList.size() >= kParallelFrom) {
    const unsigned threads = usefulThreads(kParallelThreads);
    if (threads > 1) {
      drawWholeInParallel(impl, scale, frame, threads);
    } else {
      drawWholeInTurn(impl, scale, frame);
    }
    return;
  }
  Canvas canvas(frame, region);
  canvas.fillRect(region.left, region.top, region.right, region.bottom, palette()[0]);
  const Rect<double> reach = around(region, scale);
  const std::vector<Capsule> shields = shieldsMeeting(impl, scale, whole ? nullptr : &reach);
  const DrawStyle style{impl.edges, &shields, &impl.polygonMasks};
  const auto draw = [&](const Primitive& primitive) {
    drawPrimitive(primitive, scale, canvas, impl.glyphs, style);
  };
  if (whole) {
    impl.displayList.forEach(draw);
  } else {
    impl.displayList.forEachMeeting(reach, draw);
  }
  impl.textLayer.blendOver(canvas, region);
}

// Whether a proof line falls on a polygon that an earlier update already drew.
bool overDrawnPolygon(const Screen::Impl& impl, const PixelRect& bounds, double scale) {
  bool found = false;
  impl.displayList.forEachNumberedMeeting(
      around(bounds, scale), [&](const Primitive& primitive, uint64_t sequence) {
        if (primitive.kind == Primitive::Kind::Polygon && sequence <= impl.frame.sequence)
          found = true;
      });
  return found;
}

using Frame = Screen::Impl::Frame;
constexpr int kTile = Screen::Impl::kInkTile;

// What lies in both, with nothing as the zero rectangle (a tile's ink holds no other empty).
PixelRect intersect(const PixelRect& a, const PixelRect& b) {
  const PixelRect both = a.intersected(b);
  return both.empty() ? PixelRect{0, 0, 0, 0} : both;
}

// Calls visit(tile index, tile rectangle) for each tile of the frame that meets region.
template <typename Visit>
void forEachTile(const Frame& frame, const PixelRect& region, Visit visit) {
  if (region.empty()) return;
  for (int ty = region.top / kTile; ty * kTile < region.bottom; ++ty) {
    for (int tx = region.left / kTile; tx * kTile < region.right; ++tx) {
      const PixelRect tile{tx * kTile, ty * kTile, std::min((tx + 1) * kTile, frame.width),
                           std::min((ty + 1) * kTile, frame.height)};
      visit(size_t(ty) * size_t(frame.inkColumns) + size_t(tx), tile);
    }
  }
}

using Ink = std::vector<PixelRect>;

void markInk(const Frame& frame, Ink& ink, const PixelRect& region) {
  forEachTile(frame, region, [&](size_t index, const PixelRect& tile) {
    ink[index] = ink[index].united(intersect(tile, region));
  });
}

// What is left of a rectangle of ink once a rectangle of background covers part of it: less
// a side strip that it covers whole (anything else keeps the rectangle, to be safe).
PixelRect uncovered(PixelRect ink, const PixelRect& cover) {
  if (ink.empty()) return {0, 0, 0, 0};
  if (cover.left <= ink.left && ink.right <= cover.right) {  // a strip across its width
    if (cover.top <= ink.top && ink.top < cover.bottom)
      ink.top = std::min(cover.bottom, ink.bottom);
    if (cover.top < ink.bottom && ink.bottom <= cover.bottom)
      ink.bottom = std::max(cover.top, ink.top);
  }
  if (cover.top <= ink.top && ink.bottom <= cover.bottom) {  // a strip down its height
    if (cover.left <= ink.left && ink.left < cover.right)
      ink.left = std::min(cover.right, ink.right);
    if (cover.left < ink.right && ink.right <= cover.right)
      ink.right = std::max(cover.left, ink.left);
  }
  return ink.empty() ? PixelRect{0, 0, 0, 0} : ink;
}

// The tiles a primitive may paint: a segment's along its way (a figure's slanted lines
// would otherwise mark the whole of their bounding box), any other shape's bounds.
void markInkOf(const Frame& frame, Ink& ink, const Primitive& primitive,
               double scale, const PixelRect& bounds) {
  if (primitive.kind != Primitive::Kind::Segment || primitive.points.size() != 2) {
    markInk(frame, ink, bounds);
    return;
  }
  const double x0 = primitive.points[0].x * scale;
  const double y0 = primitive.points[0].y * scale / kVerticalFactor;
  const double x1 = primitive.points[1].x * scale;
  const double y1 = primitive.points[1].y * scale / kVerticalFactor;
  // Points no farther apart than half a tile: every pixel the line paints lies within its
  // reach (its half width, its margin, a pixel to spare) plus a quarter tile of one of them.
  const double length = std::hypot(x1 - x0, y1 - y0);
  const int steps = std::max(1, int(std::ceil(length / (kTile / 2.0))));
  const double reach = pixelReach(primitive, scale) + kTile / 4.0 + 2;
  for (int i = 0; i <= steps; ++i) {
    const double x = x0 + (x1 - x0) * i / steps;
    const double y = y0 + (y1 - y0) * i / steps;
    const PixelRect around{int(std::floor(x - reach)), int(std::floor(y - reach)),
                           int(std::ceil(x + reach)), int(std::ceil(y + reach))};
    markInk(frame, ink, intersect(around, bounds));
  }
}

bool isBackgroundBox(const Primitive& primitive) {
  return primitive.kind == Primitive::Kind::Box && primitive.colour == 0;
}

// A box of the background colour: painted (into target, unless null) only where the tiles
// hold something; what it covers holds nothing afterwards. Gives the part of the frame that
// it paints.
PixelRect paintBackgroundBox(Screen::Impl& impl, Ink& ink, const Primitive& box, double scale,
                             const PixelBuffer* target) {
  const Frame& frame = impl.frame;
  // The pixels it paints, those whose centres lie within its edges (as Canvas::fillRect).
  const Rect<double> area = boxArea(box, scale);
  const auto firstCentre = [](double edge, int limit) {
    return int(std::clamp(std::ceil(edge - 0.5), 0.0, double(limit)));
  };
  const PixelRect covered{firstCentre(area.left, frame.width), firstCentre(area.top, frame.height),
                          firstCentre(area.right, frame.width), firstCentre(area.bottom, frame.height)};
  PixelRect painted{0, 0, 0, 0};
  forEachTile(frame, covered, [&](size_t index, const PixelRect&) {
    // Clipped there: the same pixels as the whole box would paint.
    const PixelRect part = intersect(ink[index], covered);
    if (part.empty()) return;
    if (target != nullptr) {
      Canvas canvas(*target, part, &impl.textLayer);
      drawPrimitive(box, scale, canvas, impl.glyphs, {impl.edges, nullptr});
    }
    painted = painted.united(part);
    ink[index] = uncovered(ink[index], covered);
  });
  return painted;
}

bool wholeDue(const Screen::Impl& impl, double scale, const PixelBuffer& frame) {
  const Screen::Impl::Frame& last = impl.frame;
  return !last.drawn || last.scale != scale || last.width != frame.width ||
         last.height != frame.height || !(last.format == frame.format);
}

// Where the picture now differs from the frame, found from the display list kept with it
// rather than shape by shape: a pixel that no shape of either list reaches but shapes both
// hold in the same order, under text that did not change, is the same (the lesson's
// clearing of its figure and drawing it again, a step turned, differs only where the
// turned part lies). The boxes of changed text cells and of replaced copies count as
// well. False when no list is kept or the list is long, or when what differs is spread so
// wide that painting the new shapes into the frame costs less.
bool differingRegions(Screen::Impl& impl, double scale, int width, int height,
                      std::vector<PixelRect>& regions) {
  const Frame& last = impl.frame;
  if (!last.shapesKept || impl.displayList.size() > Screen::Impl::kKeptShapes) return false;
  std::vector<const Primitive*> now;
  now.reserve(impl.displayList.size());
  impl.displayList.forEach([&](const Primitive& primitive) { now.push_back(&primitive); });
  // Shapes of both lists matched in order (each kept shape with the next equal one that
  // follows the last match), then where the others lie.
  regions.clear();
  const auto add = [&](const PixelRect& region) {
    if (!region.empty()) regions.push_back(region);
  };
  for (const PixelRect& box : impl.textLayer.changedBoxes(last.cells, impl.textGrid.cells()))
    add(box);
  for (const Rect<double>& reach : impl.replaced) add(pixelsOf(reach, scale, width, height));
  std::vector<bool> matched(now.size(), false);
  size_t next = 0;
  for (const Primitive& shape : last.shapes) {
    size_t found = next;
    while (found < now.size() && !(*now[found] == shape)) ++found;
    if (found < now.size()) {
      matched[found] = true;
      next = found + 1;
    } else {
      add(pixelBounds(shape, scale, width, height));
    }
  }
  for (size_t k = 0; k < now.size(); ++k)
    if (!matched[k]) add(pixelBounds(*now[k], scale, width, height));
  // Overlapping regions drawn as one, so that no pixel is drawn twice.
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < regions.size() && !merged; ++i) {
      for (size_t j = i + 1; j < regions.size(); ++j) {
        if (regions[i].intersected(regions[j]).empty()) continue;
        regions[i] = regions[i].united(regions[j]);
        regions.erase(regions.begin() + std::ptrdiff_t(j));
        merged = true;
        break;
      }
    }
  }
  double area = 0;
  for (const PixelRect& region : regions) area += double(region.width()) * region.height();
  return area <= double(width) * height / 4;
}

// Keeps the display list with the frame while it is short.
void keepShapes(Screen::Impl& impl) {
  Frame& last = impl.frame;
  last.shapesKept = impl.displayList.size() <= Screen::Impl::kKeptShapes;
  if (!last.shapesKept) {
    last.shapes.clear();
    return;
  }
  size_t count = 0;
  impl.displayList.forEach([&](const Primitive& primitive) {
    // Assigned over the last frame's shapes, so that their storage serves again.
    if (count < last.shapes.size()) {
      last.shapes[count] = primitive;
    } else {
      last.shapes.push_back(primitive);
    }
    ++count;
  });
  last.shapes.resize(count);
}

}  // namespace

void Screen::compose(double scale, Image& out) const {
  if (!isComposableScale(scale)) {
    out = Image{};
    return;
  }
  Impl& impl = *impl_;
  prepare(impl, scale);
  impl.polygonMasks.nextFrame();
  out.width = imageWidth(scale);
  out.height = imageHeight(scale);
  out.rgba.resize(size_t(out.width) * size_t(out.height) * 4);
  drawRegion(impl, scale, bufferOf(out), {0, 0, out.width, out.height});
}

PixelRect Screen::dirtyRegion(double scale) const {
  if (!isComposableScale(scale)) return {0, 0, 0, 0};
  Impl& impl = *impl_;
  const int width = imageWidth(scale);
  const int height = imageHeight(scale);
  const PixelRect whole{0, 0, width, height};
  const Impl::Frame& last = impl.frame;
  if (!last.drawn || last.scale != scale) return whole;
  prepare(impl, scale);
  PixelRect dirty{0, 0, 0, 0};
  if (std::vector<PixelRect> regions; differingRegions(impl, scale, width, height, regions)) {
    for (const PixelRect& region : regions) dirty = dirty.united(region);
    return dirty;
  }
  for (const PixelRect& box : impl.textLayer.changedBoxes(last.cells, impl.textGrid.cells()))
    dirty = dirty.united(box);
  for (const Rect<double>& reach : impl.replaced)
    dirty = dirty.united(pixelsOf(reach, scale, width, height));
  // As update() would go: on a copy of the frame's tiles.
  Ink ink = last.ink;
  impl.displayList.forEachAfter(last.sequence, [&](const Primitive& primitive) {
    if (isBackgroundBox(primitive)) {
      dirty = dirty.united(paintBackgroundBox(impl, ink, primitive, scale, nullptr));
      return;
    }
    const PixelRect bounds = pixelBounds(primitive, scale, width, height);
    dirty = dirty.united(bounds);
    markInkOf(last, ink, primitive, scale, bounds);
  });
  return dirty;
}

PixelRect Screen::update(double scale, const PixelBuffer& frame, bool whole) {
  if (!isComposableScale(scale) || frame.pixels == nullptr || frame.width != imageWidth(scale) ||
      frame.height != imageHeight(scale)) {
    return {0, 0, 0, 0};
  }
  Impl& impl = *impl_;
  prepare(impl, scale);
  impl.polygonMasks.nextFrame();
  const PixelRect all{0, 0, frame.width, frame.height};
  PixelRect changed{0, 0, 0, 0};
  Frame& last = impl.frame;
  if (whole || wholeDue(impl, scale, frame)) {
    drawRegion(impl, scale, frame, all);
    changed = all;
    last.width = frame.width;
    last.height = frame.height;
    last.inkColumns = (frame.width + kTile - 1) / kTile;
    last.ink.assign(size_t(last.inkColumns) * size_t((frame.height + kTile - 1) / kTile), {});
    markInk(last, last.ink, all);
  } else if (std::vector<PixelRect> regions;
             differingRegions(impl, scale, frame.width, frame.height, regions)) {
    for (const PixelRect& region : regions) {
      drawRegion(impl, scale, frame, region);
      markInk(last, last.ink, region);
      changed = changed.united(region);
    }
  } else {
    std::vector<PixelRect> redraw = impl.textLayer.changedBoxes(last.cells, impl.textGrid.cells());
    for (const Rect<double>& reach : impl.replaced)
      redraw.push_back(pixelsOf(reach, scale, frame.width, frame.height));
    for (const PixelRect& box : redraw) changed = changed.united(box);
    Canvas canvas(frame, all, &impl.textLayer);
    PixelRect underText{0, 0, 0, 0};
    impl.displayList.forEachAfter(last.sequence, [&](const Primitive& primitive) {
      if (isBackgroundBox(primitive)) {
        changed = changed.united(paintBackgroundBox(impl, last.ink, primitive, scale, &frame));
        return;
      }
      const PixelRect bounds = pixelBounds(primitive, scale, frame.width, frame.height);
      markInkOf(last, last.ink, primitive, scale, bounds);
      std::vector<Capsule> shields;
      if (primitive.kind == Primitive::Kind::Polygon) {
        const Rect<double> reach = around(bounds, scale);
        shields = shieldsMeeting(impl, scale, &reach);
      }
      drawPrimitive(primitive, scale, canvas, impl.glyphs,
                    {impl.edges, &shields, &impl.polygonMasks});
      changed = changed.united(bounds);
      if (primitive.proofLine() && overDrawnPolygon(impl, bounds, scale)) redraw.push_back(bounds);
      // A blend under text is drawn again from scratch where text lies over it: the pixels
      // of all such blends in one region, as they mostly lie in one text row.
      underText = underText.united(canvas.takeBlendUnderText());
    });
    if (!underText.empty()) redraw.push_back(underText);
    for (const PixelRect& region : redraw) {
      drawRegion(impl, scale, frame, region);
      markInk(last, last.ink, region);
    }
  }
  impl.replaced.clear();
  last.drawn = true;
  last.scale = scale;
  last.width = frame.width;
  last.height = frame.height;
  last.format = frame.format;
  last.sequence = impl.displayList.lastSequence();
  last.cells = impl.textGrid.cells();
  keepShapes(impl);
  return changed;
}

PixelRect Screen::update(double scale, Image& frame) {
  if (!isComposableScale(scale)) return {0, 0, 0, 0};
  const int width = imageWidth(scale);
  const int height = imageHeight(scale);
  const bool resized = frame.width != width || frame.height != height;
  if (resized) {
    frame.width = width;
    frame.height = height;
    // Not cleared: the whole frame is drawn below, every pixel of it, so clearing it first
    // was a pass over the frame for nothing at each resize.
    frame.rgba.resize(size_t(width) * size_t(height) * 4);
  }
  return update(scale, bufferOf(frame), resized);
}

}  // namespace zukei
