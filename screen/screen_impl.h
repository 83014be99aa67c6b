// What a Screen keeps: the two planes, and the state of the frame that update() draws into.
#pragma once

#include <algorithm>
#include <vector>

#include "display_list.h"
#include "font.h"
#include "screen.h"
#include "text_grid.h"
#include "text_layer.h"

namespace zukei {

struct Screen::Content {
  DisplayList displayList;
  TextGrid textGrid;
};

struct Screen::Impl {
  DisplayList displayList;
  TextGrid textGrid;
  uint64_t revision = 0;
  uint64_t textRevision = 0;  // of the text grid alone
  GlyphCache glyphs;
  TextLayer textLayer;  // the text grid laid out at the glyphs' scale
  Edges edges = Edges::Smooth;
  PolygonMasks polygonMasks;  // the overlays' weights, so a redraw does not weigh them again

  // What the last update() drew into its frame.
  struct Frame {
    bool drawn = false;  // false: the next update draws the whole picture
    double scale = 0;
    int width = 0;
    int height = 0;
    PixelFormat format;
    uint64_t sequence = 0;  // the display list's last sequence number then
    TextLayer::Cells cells{};
    // Tiles of kInkTile pixels square, row by row: in each, the rectangle outside which the
    // frame holds nothing but the background with the text over it (empty: nothing at all),
    // so that a box of the background paints only within it.
    std::vector<PixelRect> ink;
    int inkColumns = 0;
    // The display list as drawn then, in order, while it is short (shapesKept); the next
    // update draws only where it differs from it.
    std::vector<Primitive> shapes;
    bool shapesKept = false;
  } frame;
  static constexpr int kInkTile = 64;
  // The longest display list kept with the frame.
  static constexpr size_t kKeptShapes = 128;
  // A whole frame whose background and shapes were drawn elsewhere, as the display list
  // stood then (shapesDrawnElsewhere).
  struct Elsewhere {
    bool drawn = false;
    double scale = 0;
    const uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    uint64_t sequence = 0;
    uint64_t flatRevision = 0;
  } elsewhere;
  // Where a shape replaced an earlier copy of itself since the last update, in display
  // units: the frame still holds both there, so the next update draws it again.
  std::vector<Rect<double>> replaced;

  void add(Primitive primitive) {
    const Rect<double> reach = shapeReach(primitive, kProofLineReach);
    if (!displayList.add(std::move(primitive))) return;
    ++revision;
    if (!displayList.replacedSmoothCopy()) return;
    // Kept few without updates (a headless run only composes): one region for them all.
    if (replaced.size() == kReplacedKept) {
      for (const Rect<double>& other : replaced) {
        replaced[0] = {std::min(replaced[0].left, other.left), std::min(replaced[0].top, other.top),
                       std::max(replaced[0].right, other.right),
                       std::max(replaced[0].bottom, other.bottom)};
      }
      replaced.resize(1);
    }
    replaced.push_back(reach);
  }
  static constexpr size_t kReplacedKept = 64;
};

}  // namespace zukei
