// Puts the whole output together: the picture at its place, the key bar beside it, the
// message over the picture, black around; and keeps the bar's panel painted, repainting only what a new look changed.
#pragma once

#include <string_view>

#include "key_bar.h"
#include "key_bar_layout.h"
#include "key_bar_painter.h"
#include "screen.h"

namespace zukei {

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
  const PixelRect& barChange() const { return barChange_; }

  // The short message over the picture (look.message): where it lies on the output, empty
  // when there is none, and its box painted on its own, sized to that place.
  static PixelRect messagePlace(const FrameLayout& layout, std::string_view message);
  const Image& message(const FrameLayout& layout, std::string_view message);

 private:
  KeyBarPainter painter_;
  GlyphCache messageGlyphs_;
  Image message_;
  Image picture_;
  Image bar_;
  FrameLayout barLayout_;
  KeyBarLook barLook_;
  PixelRect barChange_;
  bool barPainted_ = false;
};

struct FrameUpdate;
// The whole output of a frame in one image: black, the picture at its place, the bar, the
// panel over the picture, the message.
void composeFrame(const FrameUpdate& frame, Image& out);

// Copies source into target with its top-left pixel at (x, y), cut to the target.
void copyImage(const Image& source, Image& target, int x, int y);

}  // namespace zukei
