// What a shape worker (shape_worker.js) calls in its own instance of the module: the page's
// messages for its copy of the display list go into an input buffer, and a band of the
// whole picture is drawn from the copy. Nothing else of the module runs there (no main).
#include <emscripten.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "screen.h"
#include "shape_mirror.h"

namespace {

zukei::ShapeMirror& mirror() {
  static zukei::ShapeMirror copy;
  return copy;
}

std::vector<uint8_t>& input() {
  static std::vector<uint8_t> bytes;
  return bytes;
}

// A whole frame's worth of memory, of which only the band's rows are drawn (and so touched).
struct Frame {
  std::unique_ptr<uint8_t[]> pixels;
  size_t size = 0;
};

}  // namespace

// Room for a message of `size` bytes: where the worker puts it.
extern "C" EMSCRIPTEN_KEEPALIVE uint8_t* zukei_band_input(int size) {
  input().resize(size_t(std::max(size, 1)));
  return input().data();
}

// The message in the input is for the copy's flattened part: 1, or 0 when it was none.
extern "C" EMSCRIPTEN_KEEPALIVE int zukei_band_take_flat(int size) {
  return mirror().takeFlat(input().data(), size_t(size)) ? 1 : 0;
}

// The message in the input is the live part: the band from (left, top) to (right, bottom) of
// the whole picture at the scale drawn from the copy; where its pixels start in memory, row
// after row of the band's width, or 0.
extern "C" EMSCRIPTEN_KEEPALIVE uint8_t* zukei_band_draw(int size, double scale, int left, int top,
                                                         int right, int bottom) {
  if (!zukei::isComposableScale(scale) || !mirror().takeLive(input().data(), size_t(size)))
    return nullptr;
  static zukei::Screen glyphs;  // its glyphs and nothing else
  static Frame frame;
  static std::vector<uint8_t> band;
  static zukei::ShapesInBand shapes;
  const int width = zukei::Screen::imageWidth(scale);
  const int height = zukei::Screen::imageHeight(scale);
  const zukei::PixelRect area{left, top, right, bottom};
  if (left < 0 || top < 0 || right > width || bottom > height || area.empty()) return nullptr;
  const size_t pitch = size_t(width) * 4;
  if (frame.size < pitch * size_t(height)) {
    frame.pixels.reset();
    frame.size = pitch * size_t(height);
    frame.pixels.reset(new uint8_t[frame.size]);
  }
  mirror().inBand(scale, area, shapes);
  glyphs.drawBand(shapes, scale, {frame.pixels.get(), width, height, pitch,
                                  zukei::PixelFormat::rgbaBytes()}, area);
  uint8_t* first = frame.pixels.get() + pitch * size_t(top) + size_t(left) * 4;
  if (right - left == width) return first;
  // A band narrower than the picture: its rows one after the other.
  const size_t row = size_t(right - left) * 4;
  band.resize(row * size_t(bottom - top));
  for (int y = top; y < bottom; ++y)
    std::memcpy(band.data() + row * size_t(y - top), first + pitch * size_t(y - top), row);
  return band.data();
}
