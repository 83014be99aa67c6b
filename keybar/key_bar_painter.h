// Draws the key bar with the screen model's rasterizer and the lesson's own font. The
// window, the browser and a headless PNG all show what this draws.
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
  PixelRect repaint(const FrameLayout& layout, const KeyBarLook& before, const KeyBarLook& after,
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
  GlyphCache position_;  // where a lesson being played stands, under 次へ
};

// The short message over the picture, in the bar's style: where its box lies on the output
// (empty when there is none), and the box painted on its own into image, sized to that place.
PixelRect messageBoxPlace(const FrameLayout& layout, std::string_view message);
void paintMessageBox(const FrameLayout& layout, std::string_view message, GlyphCache& glyphs,
                     Image& image);

}  // namespace zukei
