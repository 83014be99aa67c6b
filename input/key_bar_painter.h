// Draws the key bar with the screen model's rasterizer and the lesson's own font, and puts
// the whole output together: the picture at its place, the bar beside it, black around.
// The window, the browser and a headless PNG all show what this draws.
#pragma once

#include "font.h"
#include "key_bar.h"
#include "key_bar_layout.h"
#include "screen.h"

namespace zukei {

class KeyBarPainter {
 public:
  // Paints the bar's panel, layout.bar, into image, which is sized to it: the image's
  // top-left pixel is the panel's. An absent bar gives an empty image.
  void paint(const FrameLayout& layout, const KeyBarLook& look, Image& image);

 private:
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
  // The bar's panel alone (see KeyBarPainter::paint), painted again only when the layout
  // or the look changed since the last call.
  const Image& bar(const FrameLayout& layout, const KeyBarLook& look);

 private:
  KeyBarPainter painter_;
  Image picture_;
  Image bar_;
  FrameLayout barLayout_;
  KeyBarLook barLook_;
  bool barPainted_ = false;
};

// Copies source into target with its top-left pixel at (x, y), cut to the target.
void copyImage(const Image& source, Image& target, int x, int y);

}  // namespace zukei
