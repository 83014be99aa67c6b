#include "key_bar_painter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "key_bar_live.h"
#include "key_bar_table.h"
#include "primitive.h"
#include "raster.h"
#include "text_encoding.h"

namespace zukei {
namespace {

using M = KeyBarMetrics;

// The bar's own colours, apart from the lesson's palette: grey buttons on a panel a shade
// off the black around the picture, a pressed button lit up, the question of 終了 in red.
constexpr Rgba kPanel{0x16, 0x16, 0x16, 0xFF};
constexpr Rgba kFace{0x3C, 0x3C, 0x3C, 0xFF};
constexpr Rgba kLabel{0xF4, 0xF4, 0xF4, 0xFF};
constexpr Rgba kKeyName{0xAC, 0xAC, 0xAC, 0xFF};
constexpr Rgba kPressedFace{0xEC, 0xEC, 0xEC, 0xFF};
constexpr Rgba kPressedLabel{0x10, 0x10, 0x10, 0xFF};
constexpr Rgba kPressedKeyName{0x50, 0x50, 0x50, 0xFF};
constexpr Rgba kQuestionFace{0xC8, 0x28, 0x28, 0xFF};
constexpr Rgba kQuestionLabel{0xFF, 0xFF, 0xFF, 0xFF};
// A button whose key the lesson does not read here: sunk into the panel, its text faint.
constexpr Rgba kDimFace{0x22, 0x22, 0x22, 0xFF};
constexpr Rgba kDimLabel{0x66, 0x66, 0x66, 0xFF};
constexpr Rgba kDimKeyName{0x4C, 0x4C, 0x4C, 0xFF};
// A toggle that is on: its face in the colour of what it shows, its text dark on it.
constexpr Rgba kLitLabel{0x00, 0x00, 0x00, 0xFF};
constexpr Rgba kLitKeyName{0x20, 0x20, 0x20, 0xFF};
// The message over the picture: white on a dark box with a light rim, black at its corners.
constexpr Rgba kBlack{0x00, 0x00, 0x00, 0xFF};
constexpr Rgba kMessageFace{0x20, 0x20, 0x20, 0xFF};
constexpr Rgba kMessageRim{0xC8, 0xC8, 0xC8, 0xFF};
constexpr Rgba kMessageText{0xFF, 0xFF, 0xFF, 0xFF};
// The palette colour of the segments to prove equal, which 線分 shows.
constexpr int kSegmentsColour = 9;

constexpr double kCornerRadius = 6;  // bar units
constexpr double kMarkHeight = 4;    // the overlay colour's band under a label
constexpr double kMarkInset = 4;     // ... above the button's bottom edge
constexpr double kTextMargin = 2;    // least room above and below a button's text
constexpr double kChevronStroke = 3;

// The glyph cache scale whose full-width character is em pixels across.
double textScale(double em) { return em / 2 / kCellWidth; }

// A glyph row's height for characters em pixels across.
double lineHeight(double em) { return rowHeightPixels(textScale(em)); }

std::vector<std::string_view> lines(std::string_view text) {
  std::vector<std::string_view> out;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t end = std::min(text.find('\n', start), text.size());
    out.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

int cellsOf(std::string_view text) { return textColumns(std::string(text)); }

int widestLine(std::string_view text) {
  int widest = 0;
  for (std::string_view line : lines(text)) widest = std::max(widest, cellsOf(line));
  return widest;
}

// The largest em, up to `most`, at which text fits `width` pixels across.
double fittingEm(std::string_view text, double width, double most) {
  const int cells = widestLine(text);
  return cells > 0 ? std::min(most, 2 * width / cells) : most;
}

// One line of text centred on centreX, its glyph row's top at top.
void drawLine(Canvas& canvas, GlyphCache& glyphs, std::string_view line, double centreX,
              double top, Rgba colour) {
  const double cell = cellWidthPixels(glyphs.scale());
  const std::vector<TextCharacter> characters = splitText(std::string(line));
  int cells = 0;
  for (const TextCharacter& character : characters) cells += character.cells;
  double left = centreX - cells * cell / 2;
  for (const TextCharacter& character : characters) {
    drawGlyph(canvas, glyphs, left, top, character.codePoint, character.cells, colour);
    left += character.cells * cell;
  }
}

// The box's corners rounded off by radius pixels, each corner a quarter of a disc.
void fillRounded(Canvas& canvas, double x0, double y0, double x1, double y1, double radius,
                 Rgba colour) {
  radius = std::min({radius, (x1 - x0) / 2, (y1 - y0) / 2});
  canvas.fillRect(x0 + radius, y0, x1 - radius, y1, colour);
  canvas.fillRect(x0, y0 + radius, x1, y1 - radius, colour);
  for (const DisplayPoint centre : {DisplayPoint{x0 + radius, y0 + radius},
                                    DisplayPoint{x1 - radius, y0 + radius},
                                    DisplayPoint{x0 + radius, y1 - radius},
                                    DisplayPoint{x1 - radius, y1 - radius}}) {
    canvas.fillDisc(centre, radius, colour);
  }
}

// Two chevrons, pointing where the handle moves the bar: "»" puts a column away to the
// right, "«" brings it back; the same turned for a row below.
void drawChevrons(Canvas& canvas, double cx, double cy, double unit, KeyBarSide side,
                  bool pointsOut, Rgba colour) {
  const double half = 7 * unit;   // half the height of one chevron
  const double depth = 6 * unit;  // how far its point stands out
  const double spacing = 7 * unit;
  const double stroke = kChevronStroke * unit / 2;
  // Out is to the right for a right column, down for a row, to the left for a left column.
  const double direction = (pointsOut ? 1 : -1) * (side == KeyBarSide::Left ? -1 : 1);
  for (const double offset : {-spacing / 2, spacing / 2}) {
    // Along the axis the bar moves on: u; across it: v.
    const double uBase = offset - direction * depth / 2;
    const double uTip = offset + direction * depth / 2;
    const auto at = [&](double u, double v) {
      return side == KeyBarSide::Bottom ? DisplayPoint{cx + v, cy + u} : DisplayPoint{cx + u, cy + v};
    };
    canvas.fillCapsule(at(uBase, -half), at(uTip, 0), stroke, colour);
    canvas.fillCapsule(at(uTip, 0), at(uBase, half), stroke, colour);
  }
}

// The four arrows are drawn as triangles: the font's ◀ and ▶ are half the size of its ▲ and
// ▼, and the arrows must match.
struct Arrow {
  std::string_view label;
  double dx, dy;  // where it points
};

constexpr Arrow kArrows[] = {
    {"◀", -1, 0},
    {"▶", 1, 0},
    {"▲", 0, -1},
    {"▼", 0, 1},
};

const Arrow* arrowOf(std::string_view label) {
  for (const Arrow& arrow : kArrows)
    if (arrow.label == label) return &arrow;
  return nullptr;
}

// A triangle centred on (cx, cy), as large as a glyph em pixels across would stand.
void drawArrow(Canvas& canvas, const Arrow& arrow, double cx, double cy, double em,
               Rgba colour) {
  const double length = 0.6 * em;  // from the base to the point
  const double half = 0.4 * em;    // half the base
  const auto at = [&](double along, double across) {
    return DisplayPoint{cx + arrow.dx * along - arrow.dy * across,
                        cy + arrow.dy * along + arrow.dx * across};
  };
  canvas.paintPolygon({at(length / 2, 0), at(-length / 2, half), at(-length / 2, -half)},
                      PolygonPaint{colour, 255, 0, 0});
}

}  // namespace

void KeyBarPainter::paint(const FrameLayout& layout, const KeyBarLook& look, Image& image) {
  if (layout.visibility == KeyBarVisibility::Absent || layout.bar.empty()) {
    image = Image{};
    return;
  }
  Canvas::reset(image, layout.bar.width(), layout.bar.height(), kPanel);
  Canvas canvas(image);
  fitText(layout);
  paintHandle(canvas, layout, look);
  for (size_t i = 0; i < layout.buttons.size() && i < keyBarButtons(true).size(); ++i)
    paintButton(canvas, layout, look, i);
}

namespace {

// How one button looks: what a repaint compares.
struct ButtonLook {
  bool pressed = false;
  bool asking = false;
  bool live = true;
  bool lit = false;       // a toggle that is on
  int penColour = -1;     // the pen's swatch or dot; -1: none
  int penRadius = 0;      // the dot's size
  KeyBarSteps steps;      // where a lesson being played stands, under 次へ
  std::string classLine;  // the class room's state, under 配信 or 提出
  bool operator==(const ButtonLook&) const = default;
};

ButtonLook buttonLook(const KeyBarLook& look, size_t index) {
  const KeyBarButton& button = keyBarButtons(true)[index];
  const LessonSnapshot& lesson = look.lesson;
  ButtonLook state;
  state.pressed = look.pressed == int(index);
  state.asking = look.asking == int(index);
  state.live = keyBarButtonLive(button, lesson.section, look.recordKept, look.steps);
  switch (button.shows) {
    case KeyBarShows::Nothing: break;
    case KeyBarShows::Segments: state.lit = state.live && lesson.segments; break;
    case KeyBarShows::CaeOverlay: state.lit = state.live && lesson.caeOverlay; break;
    case KeyBarShows::BadOverlay: state.lit = state.live && lesson.badOverlay; break;
    case KeyBarShows::PenSize: state.penRadius = lesson.penRadius; [[fallthrough]];
    case KeyBarShows::PenColour: state.penColour = lesson.penColour; break;
    case KeyBarShows::StepPosition: state.steps = look.steps; break;
    case KeyBarShows::Room:
    case KeyBarShows::HandInCount: {
      const KeyBarClass panel = look.teaching.value_or(KeyBarClass{});
      state.classLine = keyBarClassLine(button, panel);
      state.lit = button.shows == KeyBarShows::Room ? panel.codeShown : panel.boardsShown;
      break;
    }
  }
  return state;
}

Rgba paletteColour(int colour) { return palette()[size_t(paletteIndex(colour))]; }

// A third of the way from the dimmed face to a colour: a mark on a button that does nothing
// here.
Rgba dimmed(Rgba colour) {
  const auto mix = [](uint8_t c, uint8_t face) { return uint8_t((int(c) + 2 * int(face)) / 3); };
  return {mix(colour.r, kDimFace.r), mix(colour.g, kDimFace.g), mix(colour.b, kDimFace.b), 0xFF};
}

}  // namespace

PixelRect KeyBarPainter::repaint(const FrameLayout& layout, const KeyBarLook& before,
                                 const KeyBarLook& after, Image& image) {
  PixelRect changed;
  if (image.width != layout.bar.width() || image.height != layout.bar.height()) return changed;
  Canvas canvas(image);
  const auto clear = [&](const PixelRect& box) {
    canvas.fillRect(box.left - layout.bar.left, box.top - layout.bar.top,
                    box.right - layout.bar.left, box.bottom - layout.bar.top, kPanel);
    changed = changed.united(box);
  };
  if (before.handlePressed != after.handlePressed) {
    clear(layout.handle);
    paintHandle(canvas, layout, after);
  }
  for (size_t i = 0; i < layout.buttons.size() && i < keyBarButtons(true).size(); ++i) {
    if (buttonLook(before, i) == buttonLook(after, i)) continue;
    clear(layout.buttons[i]);
    paintButton(canvas, layout, after, i);
  }
  return changed;
}

// One size for the labels of words, one for those of one character and one for the key
// names, each the largest that every button holds across and that fits a button's height.
void KeyBarPainter::fitText(const FrameLayout& layout) {
  const auto buttons = keyBarButtons(true);
  const size_t count = std::min(buttons.size(), layout.buttons.size());
  const double unit = layout.unit;
  double wordEm = M::kLabelEm * unit;
  double symbolEm = M::kSymbolEm * unit;
  double keyNameEm = M::kKeyNameEm * unit;
  int shortest = count > 0 ? layout.buttons.front().height() : 0;
  for (size_t i = 0; i < count; ++i) {
    const double inner = layout.buttons[i].width() - 2 * M::kButtonPadding * unit;
    double& em = keyBarLabelEm(buttons[i].label) == M::kSymbolEm ? symbolEm : wordEm;
    em = fittingEm(buttons[i].label, inner, em);
    if (keyBarHasIndicator(buttons[i]))
      em = std::min(em, inner / (widestLine(buttons[i].label) / 2.0 + M::kIndicatorEm));
    keyNameEm = fittingEm(keyBarSmallLine(buttons[i]), inner, keyNameEm);
    shortest = std::min(shortest, layout.buttons[i].height());
  }
  const double room = shortest - 2 * kTextMargin * unit;
  const double stack = lineHeight(std::max(wordEm, symbolEm)) + lineHeight(keyNameEm);
  if (stack > room && stack > 0 && room > 0) {
    wordEm *= room / stack;
    symbolEm *= room / stack;
    keyNameEm *= room / stack;
  }
  wordEm_ = std::max(wordEm, 1.0);
  symbolEm_ = std::max(symbolEm, 1.0);
  keyNameEm_ = std::max(keyNameEm, 1.0);
  words_.setScale(textScale(wordEm_));
  symbols_.setScale(textScale(symbolEm_));
  keyNames_.setScale(textScale(keyNameEm_));
}

void KeyBarPainter::paintHandle(Canvas& canvas, const FrameLayout& layout,
                                const KeyBarLook& look) {
  const PixelRect& box = layout.handle;
  const double x0 = box.left - layout.bar.left;
  const double y0 = box.top - layout.bar.top;
  const bool pressed = look.handlePressed;
  fillRounded(canvas, x0, y0, x0 + box.width(), y0 + box.height(), kCornerRadius * layout.unit,
              pressed ? kPressedFace : kFace);
  drawChevrons(canvas, x0 + box.width() / 2.0, y0 + box.height() / 2.0, layout.unit, layout.side,
               layout.visibility == KeyBarVisibility::Shown, pressed ? kPressedLabel : kLabel);
}

void KeyBarPainter::paintButton(Canvas& canvas, const FrameLayout& layout,
                                const KeyBarLook& look, size_t index) {
  const KeyBarButton& button = keyBarButtons(true)[index];
  const PixelRect& box = layout.buttons[index];
  const double unit = layout.unit;
  const double x0 = box.left - layout.bar.left, y0 = box.top - layout.bar.top;
  const double x1 = x0 + box.width(), y1 = y0 + box.height();
  const double centreX = (x0 + x1) / 2;
  const ButtonLook state = buttonLook(look, index);

  const bool marked = button.colourMark >= 0;
  const Rgba mark = paletteColour(marked ? button.colourMark : kSegmentsColour);
  Rgba face = state.pressed ? kPressedFace : kFace;
  if (state.asking && !state.pressed) face = kQuestionFace;
  if (state.lit && !state.pressed) face = mark;
  if (!state.live) face = kDimFace;
  fillRounded(canvas, x0, y0, x1, y1, kCornerRadius * unit, face);

  if (state.asking) {
    const std::vector<std::string_view> question = lines(button.question);
    const double inner = box.width() - 2 * M::kButtonPadding * unit;
    double em = fittingEm(button.question, inner, M::kLabelEm * unit);
    const double fitsDown =
        (box.height() - 2 * kTextMargin * unit) / (double(question.size()) * lineHeight(1.0));
    em = std::max(1.0, std::min(em, fitsDown));
    question_.setScale(textScale(em));
    double top = y0 + (box.height() - double(question.size()) * lineHeight(em)) / 2;
    for (std::string_view line : question) {
      drawLine(canvas, question_, line, centreX, top,
               state.pressed ? kPressedLabel : kQuestionLabel);
      top += lineHeight(em);
    }
    return;
  }

  const bool symbol = keyBarLabelEm(button.label) == M::kSymbolEm;
  const double em = symbol ? symbolEm_ : wordEm_;
  Rgba labelColour = marked ? mark : kLabel;
  Rgba keyNameColour = kKeyName;
  if (state.pressed) {
    labelColour = kPressedLabel;
    keyNameColour = kPressedKeyName;
  } else if (state.lit) {
    labelColour = kLitLabel;
    keyNameColour = kLitKeyName;
  }
  if (!state.live) {
    labelColour = kDimLabel;
    keyNameColour = kDimKeyName;
  }
  const double top = y0 + (box.height() - lineHeight(em) - lineHeight(keyNameEm_)) / 2;
  // The pen's swatch stands right of the label, the two centred together.
  const double indicator = state.penColour >= 0 ? M::kIndicatorEm * em : 0;
  const double labelX = centreX - indicator / 2;
  if (const Arrow* arrow = arrowOf(button.label)) {
    drawArrow(canvas, *arrow, labelX, top + lineHeight(em) / 2, em, labelColour);
  } else {
    drawLine(canvas, symbol ? symbols_ : words_, button.label, labelX, top, labelColour);
  }
  if (state.penColour >= 0) {
    const Rgba pen = state.live ? paletteColour(state.penColour) : dimmed(paletteColour(state.penColour));
    const double most = indicator * 0.45;
    // The swatch fills its room; a size's dot grows with the radius, 1 to 10 units.
    const double radius = state.penRadius > 0
                              ? most * (0.25 + 0.75 * std::clamp(state.penRadius, 1, 10) / 10.0)
                              : most;
    const double cx = labelX + textColumns(std::string(button.label)) * em / 4 + indicator / 2;
    canvas.fillDisc({cx, top + lineHeight(em) / 2}, radius, pen);
  }
  if (state.steps.count > 0 || !state.classLine.empty()) {
    // Where the playing stands or the class room's state, in place of the key: as large as
    // the key names, or as fits the button.
    const std::string position =
        state.steps.count > 0 ? keyBarStepPosition(state.steps) : state.classLine;
    const double inner = box.width() - 2 * M::kButtonPadding * unit;
    const double positionEm = std::max(1.0, fittingEm(position, inner, keyNameEm_));
    position_.setScale(textScale(positionEm));
    drawLine(canvas, position_, position, centreX,
             top + lineHeight(em) + (lineHeight(keyNameEm_) - lineHeight(positionEm)) / 2,
             keyNameColour);
  } else {
    drawLine(canvas, keyNames_, keyBarSmallLine(button), centreX, top + lineHeight(em),
             keyNameColour);
  }
  if (marked && !state.lit) {
    const double inset = (kCornerRadius + 2) * unit;
    canvas.fillRect(x0 + inset, y1 - (kMarkInset + kMarkHeight) * unit, x1 - inset,
                    y1 - kMarkInset * unit, state.live ? mark : dimmed(mark));
  }
}

namespace {

constexpr double kMessageEm = 22;  // bar units: a full-width character of a message

struct MessageMetrics {
  double em = 0;
  double padding = 0;
  double rim = 0;
};

MessageMetrics messageMetrics(const FrameLayout& layout, std::string_view message) {
  MessageMetrics metrics;
  const double unit = std::max(layout.unit, layout.density);
  metrics.rim = std::max(1.0, std::round(2 * unit));
  metrics.padding = std::round(12 * unit);
  // As large as it may be, but never wider than the picture.
  const int cells = widestLine(message);
  const double room = layout.picture.area.width() - 2 * (metrics.padding + metrics.rim);
  metrics.em = cells > 0 ? std::min(kMessageEm * unit, 2 * room / cells) : 0;
  return metrics;
}

}  // namespace

PixelRect messageBoxPlace(const FrameLayout& layout, std::string_view message) {
  if (message.empty() || layout.picture.area.width() <= 0) return {};
  const MessageMetrics metrics = messageMetrics(layout, message);
  if (metrics.em < 1) return {};
  const int width = int(std::ceil(widestLine(message) * metrics.em / 2 +
                                  2 * (metrics.padding + metrics.rim)));
  const int height = int(std::ceil(lineHeight(metrics.em) + metrics.padding +
                                   2 * metrics.rim));
  // Centred across the picture, low on it: over the pen's legend, clear of the figure.
  const PixelRect& picture = layout.picture.area;
  const int x = picture.left + (picture.width() - width) / 2;
  const int y = picture.top + int(std::lround(picture.height() * 0.88)) - height;
  return PixelRect::sized(x, std::max(picture.top, y), width, height);
}

void paintMessageBox(const FrameLayout& layout, std::string_view message, GlyphCache& glyphs,
                     Image& image) {
  const PixelRect place = messageBoxPlace(layout, message);
  if (place.empty()) {
    image = Image{};
    return;
  }
  const MessageMetrics metrics = messageMetrics(layout, message);
  Canvas::reset(image, place.width(), place.height(), kBlack);
  Canvas canvas(image);
  const double radius = kCornerRadius * std::max(layout.unit, layout.density);
  fillRounded(canvas, 0, 0, place.width(), place.height(), radius, kMessageRim);
  fillRounded(canvas, metrics.rim, metrics.rim, place.width() - metrics.rim,
              place.height() - metrics.rim, std::max(0.0, radius - metrics.rim), kMessageFace);
  glyphs.setScale(textScale(metrics.em));
  drawLine(canvas, glyphs, message, place.width() / 2.0,
           (place.height() - lineHeight(metrics.em)) / 2, kMessageText);
}

}  // namespace zukei
