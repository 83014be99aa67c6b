/*
 * Stacks finished images into one output by copying pixel rows, so a later copy covers an earlier
 * one. compose() has the picture, bar and message painted into member images first, while
 * composeFrame() takes bar, overlay and message already painted. bar() compares its arguments with
 * those of its previous call to choose between a full paint, a partial repaint and none.
 */
#include "frame_composer.h"

#include <algorithm>
#include <cstring>

#include "platform.h"
#include "raster.h"

namespace zukei {
namespace {

constexpr Rgba kBlack{0x00, 0x00, 0x00, 0xFF};

}  // namespace

void copyImage(const Image& source, Image& target, int x, int y) {
  // Columns are clipped once for all rows: a source 100 wide at x = -20 gives left 0 and right 80,
  // and each row is read from source column 20.
  const int left = std::max(0, x);
  const int right = std::min(target.width, x + source.width);
  // With no overlap, right - left may be negative and would become a huge size_t in the memcpy.
  if (left >= right) return;
  for (int row = std::max(0, y); row < std::min(target.height, y + source.height); ++row) {
    std::memcpy(&target.rgba[(size_t(row) * size_t(target.width) + size_t(left)) * 4],
                &source.rgba[(size_t(row - y) * size_t(source.width) + size_t(left - x)) * 4],
                size_t(right - left) * 4);
  }
}

void FrameComposer::compose(const Screen& screen, const FrameLayout& layout,
                            const KeyBarLook& look, Image& out) {
  Canvas::reset(out, layout.width, layout.height, kBlack);
  screen.compose(layout.picture.scale, picture_);
  copyImage(picture_, out, layout.picture.area.left, layout.picture.area.top);
  const Image& panel = bar(layout, look);
  copyImage(panel, out, layout.bar.left, layout.bar.top);
  const PixelRect place = messagePlace(layout, look.message);
  if (!place.empty()) copyImage(message(layout, look.message), out, place.left, place.top);
}

PixelRect FrameComposer::messagePlace(const FrameLayout& layout, std::string_view message) {
  return messageBoxPlace(layout, message);
}

const Image& FrameComposer::message(const FrameLayout& layout, std::string_view message) {
  paintMessageBox(layout, message, messageGlyphs_, message_);
  return message_;
}

const Image& FrameComposer::bar(const FrameLayout& layout, const KeyBarLook& look) {
  if (!barPainted_ || !(layout == barLayout_)) {
    painter_.paint(layout, look, bar_);
    barChange_ = layout.bar;
  } else if (!(look == barLook_)) {
    // The painter needs the look bar_ still shows, so barLook_ may be replaced only after this
    // call.
    barChange_ = painter_.repaint(layout, barLook_, look, bar_);
  } else {
    // A second call with equal arguments empties the change, so barChange() has to be read before
    // bar() or compose() runs again.
    barChange_ = {};
  }
  barLayout_ = layout;
  barLook_ = look;
  barPainted_ = true;
  return bar_;
}

void composeFrame(const FrameUpdate& frame, Image& out) {
  Canvas::reset(out, frame.layout.width, frame.layout.height, kBlack);
  Image picture;
  frame.screen.compose(frame.layout.picture.scale, picture);
  copyImage(picture, out, frame.layout.picture.area.left, frame.layout.picture.area.top);
  copyImage(frame.bar, out, frame.layout.bar.left, frame.layout.bar.top);
  if (!frame.overlayPlace.empty())
    copyImage(frame.overlay, out, frame.overlayPlace.left, frame.overlayPlace.top);
  if (!frame.messagePlace.empty())
    copyImage(frame.message, out, frame.messagePlace.left, frame.messagePlace.top);
}

}  // namespace zukei
