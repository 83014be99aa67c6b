// The screen model every console draws with: a graphics plane over the world 640 x 400 and
// a text grid over it, composed into an RGBA image at any scale. The headless PNG, the
// window and the browser canvas all show what compose() produces, so they agree pixel for
// pixel.
//
// The model keeps what was drawn as a display list, not as pixels, so a window can compose
// it crisply at whatever size it has. A console keeps one frame of its own and update()
// draws into it only what changed since the last update; compose() makes a whole picture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "screen_types.h"

namespace zukei {

class DisplayList;
struct ShapesInBand;

class Screen {
 public:
  Screen();
  ~Screen();
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  // Clears both planes to colour 0.
  void clear();

  // What the two planes hold, kept aside to be put back later (undo's snapshots); the
  // frames drawn from it are not part of it.
  struct Content;
  std::shared_ptr<const Content> content() const;
  // Puts kept content back: the picture is then exactly as it was, and the next update()
  // draws it whole.
  void restore(const Content& content);

  // Graphics plane, world coordinates; drawing replaces pixels, colour 0 erases. A point
  // (x, y) stands for the world unit square from (x, y) to (x + 1, y + 1). Shapes with a
  // coordinate that is not finite are ignored; everything is clipped to the image.
  // A segment is about one world unit wide at any scale.
  void segment(float x1, float y1, float x2, float y2, int colour);
  // Filled; covers the world units from the lower to the higher corner, both included.
  void box(float x1, float y1, float x2, float y2, int colour);
  void circle(float cx, float cy, float radius, int colour);  // filled, round on the display
  // Filled and closed (even-odd rule); two points draw a segment, one a dot.
  void polygon(const std::vector<WorldPoint>& points, int colour);
  // Text drawn into the graphics plane, its first cell's top-left corner at (x, y), glyphs
  // the size of the text grid's.
  void graphicText(float x, float y, const std::string& utf8, int colour);

  // Text plane: writes the text from (column, row), one cell per Shift-JIS byte (an ASCII
  // character takes one cell, a full-width one two); what runs past the last column is
  // dropped, and so is a row outside the grid. Returns the column after the text, at most
  // kTextColumns. Empty cells are transparent.
  int text(int column, int row, const std::string& utf8, int colour);
  // Empties the text plane from (column, row) to the end of that row.
  void eraseToEndOfRow(int column, int row);
  // The cell at (column, row); an empty cell outside the grid.
  TextCell cell(int column, int row) const;

  // Changes whenever the picture changes; rewriting a cell with the same content is no change.
  uint64_t revision() const;
  // Changes whenever a cell of the text plane changes (and after restore()): text read back
  // from the cells is the same while it stays.
  uint64_t textRevision() const;
  // Primitives kept to compose the graphics plane again at another scale. Those hidden
  // entirely by a later box or circle are dropped, so this stays small over a long run.
  size_t displayListSize() const;
  // Of those, the old marks that new ones are no longer tested against (only a box can
  // still drop them); they cost nothing per new shape however many there are.
  size_t flattenedCount() const;

  // Image size at a scale (pixels per horizontal world unit).
  static int imageWidth(double scale);
  static int imageHeight(double scale);
  // Composes both planes into out, sized to the scale; an empty image for a scale outside
  // kMinComposeScale..kMaxComposeScale. Not thread-safe: it updates cached glyphs.
  void compose(double scale, Image& out) const;

  // What the next update() at this scale draws: the union of the bounds of the shapes drawn
  // and of the text cells changed since the last update(), in pixels; the whole image after
  // clear(), at another scale or before the first update. Empty when nothing changed.
  PixelRect dirtyRegion(double scale) const;
  // Brings frame, sized imageWidth(scale) x imageHeight(scale), up to date with the picture
  // by drawing only what changed since the last update(): frame must still hold what that
  // update left in it. The whole picture is drawn when `whole` is set (the frame's pixels
  // were lost), after clear(), or at another scale, size or pixel format. Returns the
  // rectangle that may have changed; an empty one for a scale outside the range.
  PixelRect update(double scale, const PixelBuffer& frame, bool whole = false);
  // The same into an RGBA image, resized (and drawn whole) when its size is not the scale's.
  PixelRect update(double scale, Image& frame);

  // Shapes have smooth edges; hard edges (a pixel painted when its centre lies inside) only
  // to measure what the smoothing costs. Changing it draws the next frame whole.
  void setSmoothEdges(bool smooth);

  // Drawing the whole picture elsewhere (a page's workers, each with a copy of the display
  // list, see shape_mirror.h).
  // Whether the next update() at the scale into a frame of this size draws the whole
  // picture from scratch (only then is drawing it elsewhere worth it).
  bool wholeDueAt(double scale, int width, int height) const;
  // The frame now holds the background and the shapes, drawn elsewhere: the next update()
  // into it at that scale lays only the text over them, provided nothing was drawn since.
  void shapesDrawnElsewhere(double scale, const PixelBuffer& frame);
  // In a worker: the shapes of a copy that meet a band (ShapeMirror::inBand), drawn into the
  // frame's band as update() draws them, the text left out (this screen gives only glyphs).
  void drawBand(const ShapesInBand& shapes, double scale, const PixelBuffer& frame,
                const PixelRect& band) const;
  const DisplayList& displayList() const;

  struct Impl;  // the model's own state (screen_impl.h)

 private:
  std::unique_ptr<Impl> impl_;
};

// Width of a UTF-8 text in text columns: its length in Shift-JIS bytes. A character that
// Shift-JIS cannot represent, or an invalid UTF-8 byte, counts as two.
int textColumns(const std::string& utf8);

}  // namespace zukei
