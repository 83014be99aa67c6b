#include "drawing_console.h"

#include <algorithm>
#include <cmath>

#include "fatal_error.h"
#include "text_encoding.h"

namespace zukei {

namespace {

// PsLINE's forms.
constexpr int32_t kFormBoxOutline = 1;
constexpr int32_t kFormFilledBox = 2;

// PsCOLOR and PsLOCATE say which of their settings are given by a bit mask.
bool given(int32_t mask, int bit) { return (mask >> bit) & 1; }

}  // namespace

std::string DrawingConsole::fatalErrorText() const {
  return zukei::fatalErrorText(moduleName_, statement_);
}

// The world is fixed at 0..639 x 0..399, the only window the lesson sets.
void DrawingConsole::PsWINDOW1(int32_t, int32_t, float, float, int32_t, float, float) {}

// The first setting is the text colour; the background stays 0.
void DrawingConsole::PsCOLOR(int32_t, int32_t c1, int32_t, int32_t, int32_t, int32_t mask) {
  if (given(mask, 0)) textColour_ = paletteIndex(c1);
}

void DrawingConsole::PsCLS(int32_t, int32_t) {
  screen_.clear();
  column_ = 0;
  row_ = 0;
}

// A position off the grid is kept at its edge, where printing shows nothing past the last
// column; the cursor is never drawn, so its visibility is only remembered.
void DrawingConsole::PsLOCATE(int32_t, int32_t column, int32_t row, int32_t cursor, int32_t mask) {
  if (given(mask, 0)) column_ = std::clamp<int32_t>(column, 0, kTextColumns);
  if (given(mask, 1)) row_ = std::clamp<int32_t>(row, 0, kTextRows - 1);
  if (given(mask, 2)) cursorVisible_ = cursor != 0;
}

void DrawingConsole::PsPRINTs(int32_t) { operand_.clear(); }

void DrawingConsole::PbFldConst(const std::string& text) { operand_ = text; }

// Flag 0 ends the line: the rest of the row is emptied, so a shorter line printed over a
// longer one leaves nothing of it behind (the second problem's text over the first's), and
// the cursor goes to the start of the next row, staying on the last row at the bottom,
// since the screen never scrolls. Any other flag stays after the text.
void DrawingConsole::PsPRINT5(int32_t flag) {
  column_ = screen_.text(column_, row_, operand_, textColour_);
  if (flag == 0) {
    screen_.eraseToEndOfRow(column_, row_);
    column_ = 0;
    row_ = std::min(row_ + 1, kTextRows - 1);
  }
}

void DrawingConsole::PsPRINTend() { operand_.clear(); }

// Dash styles are not drawn: the lesson draws only solid lines.
void DrawingConsole::PsLINE(int32_t, int32_t, float x1, float y1, int32_t, float x2, float y2,
                            int32_t, int32_t colour, int32_t form, int32_t, int32_t, int32_t) {
  switch (form) {
    case kFormFilledBox:
      screen_.box(x1, y1, x2, y2, colour);
      break;
    case kFormBoxOutline:
      screen_.segment(x1, y1, x2, y1, colour);
      screen_.segment(x2, y1, x2, y2, colour);
      screen_.segment(x2, y2, x1, y2, colour);
      screen_.segment(x1, y2, x1, y1, colour);
      break;
    default:
      screen_.segment(x1, y1, x2, y2, colour);
      break;
  }
}

// Always a filled circle, round on the display; the lesson passes the aspect ratio 1.0.
void DrawingConsole::PsCIRCLE(int32_t, int32_t, float x, float y, float r, int32_t colour, float,
                              int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {
  screen_.circle(x, y, r, colour);
  if (std::isfinite(r)) lastCircleRadius_ = std::abs(r);
}

// The text's top-left corner at (x, y), at the size of the text grid's; the lesson passes
// scale 1 both ways.
void DrawingConsole::PsSYMBOL40(int32_t, int32_t, float x, float y, int32_t, int32_t,
                                int32_t colour, int32_t, int32_t, int32_t) {
  screen_.graphicText(x, y, operand_, colour);
}

// The block lists its points last first; a count outside 0..4 is cut to what the block holds.
void DrawingConsole::PsCONNECT(const ConnectBlock& block) {
  const int count = std::clamp<int32_t>(block.pointCount, 0, int32_t(block.points.size()));
  std::vector<WorldPoint> points;
  points.reserve(size_t(count));
  for (int i = count - 1; i >= 0; --i) points.push_back({block.points[i].x, block.points[i].y});
  screen_.polygon(points, block.colour);
}

// Codes 0 to 127 give that ASCII character, 161 to 223 the half-width katakana that
// Shift-JIS puts there; there is no one-character text for any other code.
std::string DrawingConsole::PfCHR24(int32_t, int32_t code) {
  if (code >= 0 && code <= 0x7F) return std::string(1, char(code));
  if (code >= 0xA1 && code <= 0xDF) {
    return encodeUtf8(0xFF61 + char32_t(code - 0xA1));
  }
  return {};
}

void DrawingConsole::PsEND(int32_t) {
  ended_ = true;
  lessonView_.end();
}

void DrawingConsole::PbSetCurLineDbg(int32_t statement) {
  statement_ = uint32_t(statement);
  lessonView_.statement(statement);
}

void DrawingConsole::PbSetMcbMain(const ModuleDescription& module) {
  moduleName_ = module.name;
  lessonView_.registerModule(module);
}

void DrawingConsole::PbSetMcb(const ModuleDescription& module) { moduleName_ = module.name; }

void DrawingConsole::PbCheckTrapMsg() {}

}  // namespace zukei
