// Draws the key bar with the screen model's rasterizer and the lesson's own font, and puts
// the whole output together: the picture at its place, the bar beside it, black around.
// The window, the browser and a headless PNG all show what this draws.
#pragma once

#include <string_view>

#include "font.h"
#include "key_bar.h"
#include "raster.h"
#include "key_bar_layout.h"
#include "screen.h"

namespace zukei {

class KeyBarPainter {
 public:
  // Paints the bar's panel, layout.bar, into image, which is sized to it: the image's
  // top-left pixel is the panel's. An absent bar gives an empty image.
  void paint(const FrameLayout& layout, const KeyBarLook& look, Image& image);
  // Paints again what differs between two looks, over an image that paint() made for this
  // layout with the look `before`; gives the area it painted, in the output's pixels.
  PixelBox repaint(const FrameLayout& layout, const KeyBarLook& before, const KeyBarLook& after,
                   Image& image);

 private:
  void fitText(const FrameLayout& layout);
  void paintHandle(Canvas& canvas, const FrameLayout& layout, const KeyBarLook& look);
  void paintButton(Canvas& canvas, const FrameLayout& layout, const KeyBarLook& look,
                   size_t index);

  double wordEm_ = 1;
  double symbolEm_ = 1;
  double keyNameEm_ = 1;
  GlyphCache words_;
  GlyphCache symbols_;
  GlyphCache keyNames_;
  GlyphCache question_;
};

class FrameComposer {
 public:
  // The whole output of layout: black, the screen's picture at layout.picture, the bar.
  void compose(const Screen& screen, const FrameLayout& layout, const KeyBarLook& look,
               Image& out);
  // The bar's panel alone (see KeyBarPainter::paint): painted whole for a new layout, and
  // only where it changed for a new look.
  const Image& bar(const FrameLayout& layout, const KeyBarLook& look);
  // What the last bar() painted, in the output's pixels: the whole panel, the buttons whose
  // look changed, or nothing.
  const PixelBox& barChange() const { return barChange_; }

  // The short message over the picture (look.message): where it lies on the output, empty
  // when there is none, and its box painted on its own, sized to that place.
  static PixelBox messagePlace(const FrameLayout& layout, std::string_view message);
  const Image& message(const FrameLayout& layout, std::string_view message);

 private:
  KeyBarPainter painter_;
  GlyphCache messageGlyphs_;
  Image message_;
  Image picture_;
  Image bar_;
  FrameLayout barLayout_;
  KeyBarLook barLook_;
  PixelBox barChange_;
  bool barPainted_ = false;
};

// Copies source into target with its top-left pixel at (x, y), cut to the target.
void copyImage(const Image& source, Image& target, int x, int y);

}  // namespace zukei
