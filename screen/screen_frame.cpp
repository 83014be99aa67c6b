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
#include <algorithm>
#include <cmath>

#include "primitive.h"
#include "raster.h"
#include "screen_impl.h"

namespace zukei {

namespace {

PixelBuffer bufferOf(Image& image) {
  return {image.rgba.data(), image.width, image.height, size_t(image.width) * 4,
          PixelFormat::rgbaBytes()};
}

// The pixels of a region in display units at the scale, with a pixel to spare, within the
// image.
PixelRect pixelsOf(const Rect<double>& reach, double scale, int width, int height) {
  if (reach.empty()) return {0, 0, 0, 0};
  const auto low = [](double value) { return int(std::floor(value)) - 1; };
  const auto high = [](double value) { return int(std::ceil(value)) + 1; };
  return {std::max(low(reach.left * scale), 0), std::max(low(reach.top * scale), 0),
          std::min(high(reach.right * scale), width), std::min(high(reach.bottom * scale), height)};
}

// The pixels a primitive may paint at the scale, with a pixel to spare, within the image.
PixelRect pixelBounds(const Primitive& primitive, double scale, int width, int height) {
  const double margin = (pixelReach(primitive, scale) + 1) / scale;
  return pixelsOf(shapeReach(primitive, margin), scale, width, height);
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

// Draws the region of the picture from scratch: the background, every shape that meets it
// in order, the text over them.
void drawRegion(Screen::Impl& impl, double scale, const PixelBuffer& frame, PixelRect region) {
  Canvas canvas(frame, region);
  canvas.fillRect(region.left, region.top, region.right, region.bottom, palette()[0]);
  const bool whole = region == PixelRect{0, 0, frame.width, frame.height};
  const Rect<double> reach = around(region, scale);
  const std::vector<Capsule> shields = shieldsMeeting(impl, scale, whole ? nullptr : &reach);
  const DrawStyle style{impl.edges, &shields};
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

bool wholeDue(const Screen::Impl& impl, double scale, const PixelBuffer& frame) {
  const Screen::Impl::Frame& last = impl.frame;
  return !last.drawn || last.scale != scale || last.width != frame.width ||
         last.height != frame.height || !(last.format == frame.format);
}

}  // namespace

void Screen::compose(double scale, Image& out) const {
  if (!isComposableScale(scale)) {
    out = Image{};
    return;
  }
  Impl& impl = *impl_;
  prepare(impl, scale);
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
  for (const PixelRect& box : impl.textLayer.changedBoxes(last.cells, impl.textGrid.cells()))
    dirty = dirty.united(box);
  impl.displayList.forEachAfter(last.sequence, [&](const Primitive& primitive) {
    dirty = dirty.united(pixelBounds(primitive, scale, width, height));
  });
  for (const Rect<double>& reach : impl.replaced)
    dirty = dirty.united(pixelsOf(reach, scale, width, height));
  return dirty;
}

PixelRect Screen::update(double scale, const PixelBuffer& frame, bool whole) {
  if (!isComposableScale(scale) || frame.pixels == nullptr || frame.width != imageWidth(scale) ||
      frame.height != imageHeight(scale)) {
    return {0, 0, 0, 0};
  }
  Impl& impl = *impl_;
  prepare(impl, scale);
  const PixelRect all{0, 0, frame.width, frame.height};
  PixelRect changed{0, 0, 0, 0};
  if (whole || wholeDue(impl, scale, frame)) {
    drawRegion(impl, scale, frame, all);
    changed = all;
  } else {
    std::vector<PixelRect> redraw =
        impl.textLayer.changedBoxes(impl.frame.cells, impl.textGrid.cells());
    for (const Rect<double>& reach : impl.replaced)
      redraw.push_back(pixelsOf(reach, scale, frame.width, frame.height));
    for (const PixelRect& box : redraw) changed = changed.united(box);
    Canvas canvas(frame, all, &impl.textLayer);
    PixelRect underText{0, 0, 0, 0};
    impl.displayList.forEachAfter(impl.frame.sequence, [&](const Primitive& primitive) {
      const PixelRect bounds = pixelBounds(primitive, scale, frame.width, frame.height);
      std::vector<Capsule> shields;
      if (primitive.kind == Primitive::Kind::Polygon) {
        const Rect<double> reach = around(bounds, scale);
        shields = shieldsMeeting(impl, scale, &reach);
      }
      drawPrimitive(primitive, scale, canvas, impl.glyphs, {impl.edges, &shields});
      changed = changed.united(bounds);
      if (primitive.proofLine() && overDrawnPolygon(impl, bounds, scale)) redraw.push_back(bounds);
      // A blend under text is drawn again from scratch where text lies over it: the pixels
      // of all such blends in one region, as they mostly lie in one text row.
      underText = underText.united(canvas.takeBlendUnderText());
    });
    if (!underText.empty()) redraw.push_back(underText);
    for (const PixelRect& region : redraw) drawRegion(impl, scale, frame, region);
  }
  impl.replaced.clear();
  impl.frame = {true,          scale, frame.width, frame.height, frame.format,
                impl.displayList.lastSequence(), impl.textGrid.cells()};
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
    frame.rgba.assign(size_t(width) * size_t(height) * 4, 0);
  }
  return update(scale, bufferOf(frame), resized);
}

}  // namespace zukei
