// Composing the picture: whole into an image, or into a console's frame only where it
// changed since the frame was last brought up to date.
//
// A frame holds the graphics with the text already laid over them; nothing else is kept at
// the frame's size. A shape added since the last update is painted straight into the frame,
// each pixel with the text over it (the text layer knows the glyphs). Where that cannot be
// right, the region is drawn again from scratch from the display list's shapes that meet
// it: the boxes of changed text cells, and where a shape that blends with what lies under
// it (graphic text, a translucent polygon) falls on text.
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

PixelRect unite(const PixelRect& a, const PixelRect& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

// The pixels a primitive may paint at the scale, with a pixel to spare, within the image.
PixelRect pixelBounds(const Primitive& primitive, double scale, int width, int height) {
  const double margin = (strokeWidthPixels(scale) / 2 + 1) / scale;
  const Extent reach = shapeReach(primitive, margin);
  if (!(reach.left < reach.right && reach.top < reach.bottom)) return {0, 0, 0, 0};
  const auto low = [](double value) { return int(std::floor(value)) - 1; };
  const auto high = [](double value) { return int(std::ceil(value)) + 1; };
  return {std::max(low(reach.left * scale), 0), std::max(low(reach.top * scale), 0),
          std::min(high(reach.right * scale), width), std::min(high(reach.bottom * scale), height)};
}

void prepare(Screen::Impl& impl, double scale) {
  impl.glyphs.setScale(scale);
  impl.textLayer.sync(impl.textGrid, impl.glyphs);
}

// Draws the region of the picture from scratch: the background, every shape that meets it
// in order, the text over them.
void drawRegion(Screen::Impl& impl, double scale, const PixelBuffer& frame, PixelRect region) {
  Canvas canvas(frame, region);
  canvas.fillRect(region.left, region.top, region.right, region.bottom, palette()[0]);
  const auto draw = [&](const Primitive& primitive) {
    drawPrimitive(primitive, scale, canvas, impl.glyphs);
  };
  if (region == PixelRect{0, 0, frame.width, frame.height}) {
    impl.displayList.forEach(draw);
  } else {
    // Display units around the region's pixels, a pixel wider on every side.
    impl.displayList.forEachMeeting({(region.left - 1) / scale, (region.top - 1) / scale,
                                     (region.right + 1) / scale, (region.bottom + 1) / scale},
                                    draw);
  }
  impl.textLayer.blendOver(canvas, region);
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
    dirty = unite(dirty, box);
  impl.displayList.forEachAfter(last.sequence, [&](const Primitive& primitive) {
    dirty = unite(dirty, pixelBounds(primitive, scale, width, height));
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
  const PixelRect all{0, 0, frame.width, frame.height};
  PixelRect changed{0, 0, 0, 0};
  if (whole || wholeDue(impl, scale, frame)) {
    drawRegion(impl, scale, frame, all);
    changed = all;
  } else {
    std::vector<PixelRect> redraw =
        impl.textLayer.changedBoxes(impl.frame.cells, impl.textGrid.cells());
    for (const PixelRect& box : redraw) changed = unite(changed, box);
    Canvas canvas(frame, all, &impl.textLayer);
    impl.displayList.forEachAfter(impl.frame.sequence, [&](const Primitive& primitive) {
      drawPrimitive(primitive, scale, canvas, impl.glyphs);
      const PixelRect bounds = pixelBounds(primitive, scale, frame.width, frame.height);
      changed = unite(changed, bounds);
      // A blend under text is drawn again from scratch where text may lie over it.
      if (canvas.takeBlendUnderText()) {
        for (const PixelRect& part : impl.textLayer.textParts(bounds)) redraw.push_back(part);
      }
    });
    for (const PixelRect& region : redraw) drawRegion(impl, scale, frame, region);
  }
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
