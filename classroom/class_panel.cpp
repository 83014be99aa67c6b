#include "class_panel.h"

#include <algorithm>
#include <cmath>

#include "class_lines.h"
#include "frame_composer.h"
#include "lesson_keys.h"
#include "primitive.h"
#include "qr_code.h"
#include "raster.h"
#include "text_encoding.h"

namespace zukei {
namespace {

constexpr Rgba kFace{0xFF, 0xFF, 0xFF, 0xFF};
constexpr Rgba kRim{0x60, 0x60, 0x60, 0xFF};
constexpr Rgba kText{0x00, 0x00, 0x00, 0xFF};
constexpr Rgba kChosen{0xC8, 0xDC, 0xFF, 0xFF};
// The join code's modules are at most this many device pixels: readable from the back of
// the room, and no larger than the page's.
constexpr int kLargestModule = 8;

struct Text {
  double em;    // a full-width character's width in pixels
  double cell;  // a half-width one's
  double row;   // a line's height
};

Text textFor(GlyphCache& glyphs, double em) {
  glyphs.setScale(em / 2 / kCellWidth);
  return {em, cellWidthPixels(glyphs.scale()), rowHeightPixels(glyphs.scale())};
}

int cellsOf(const std::string& text) {
  int cells = 0;
  for (const TextCharacter& character : splitText(text)) cells += character.cells;
  return cells;
}

void drawText(Canvas& canvas, GlyphCache& glyphs, const std::string& text, double left,
              double top, Rgba colour) {
  const double cell = cellWidthPixels(glyphs.scale());
  for (const TextCharacter& character : splitText(text)) {
    drawGlyph(canvas, glyphs, left, top, character.codePoint, character.cells, colour);
    left += character.cells * cell;
  }
}

// A box with a rim: the panel's face.
void paintBox(Image& image, int width, int height, double rim) {
  Canvas::reset(image, width, height, kRim);
  Canvas(image).fillRect(rim, rim, width - rim, height - rim, kFace);
}

// Text cut into lines of at most `cells` half-width cells each (an address: no spaces).
std::vector<std::string> wrap(const std::string& text, int cells) {
  std::vector<std::string> lines;
  std::string line;
  int used = 0;
  for (const TextCharacter& character : splitText(text)) {
    if (used + character.cells > cells && !line.empty()) {
      lines.push_back(std::move(line));
      line.clear();
      used = 0;
    }
    line += encodeUtf8(character.codePoint);  // the character as the text had it
    used += character.cells;
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

// Text as large as suits a picture this high.
double emFor(const PixelRect& area) {
  return std::clamp(std::round(area.height() * 0.045), 12.0, 40.0);
}

}  // namespace

void ClassPanel::show(Shown shown) {
  shown_ = shown;
  ++revision_;
}

void ClassPanel::spotlight(size_t index) {
  if (index >= teacher_.handInCount()) return;
  spotlit_ = index;
  spotlitScale_ = 0;
  spotlitPicture_ = Image{};
  line_ = class_lines::kSpotlight + teacher_.handIn(index).name + "　" + class_lines::kBackHint;
  show(Shown::Spotlight);
}

bool ClassPanel::takePanelKey(PanelKey key) {
  const ClassTeacher::State state = teacher_.state();
  switch (key) {
    case PanelKey::Broadcast:
      if (state == ClassTeacher::State::Alone) {
        teacher_.open();
        show(Shown::JoinCode);
      } else {
        show(shown_ == Shown::JoinCode ? Shown::Nothing : Shown::JoinCode);
      }
      return true;
    case PanelKey::HandIns:
      if (state != ClassTeacher::State::Open) {
        line_ = class_lines::kNotBroadcasting;
        ++revision_;
      } else {
        show(shown_ == Shown::HandIns ? Shown::Nothing : Shown::HandIns);
      }
      return true;
    case PanelKey::Close:
      if (shown_ == Shown::Nothing) return false;
      show(Shown::Nothing);
      return true;
    case PanelKey::Choose:
      if (shown_ != Shown::HandIns) return false;
      spotlight(selected_);
      return true;
  }
  return false;
}

void ClassPanel::takeKey(const std::string& key) {
  if (shown_ != Shown::HandIns) return;
  const size_t count = teacher_.handInCount();
  if (key == kKeyUp && selected_ > 0) --selected_;
  else if (key == kKeyDown && selected_ + 1 < count) ++selected_;
  else return;
  ++revision_;
}

bool ClassPanel::takePress(double x, double y) {
  // A press on the join code closes it, as its 閉じる button does on the page; it draws
  // nothing on the board underneath.
  if (shown_ == Shown::JoinCode && joinPlace_.contains(x, y)) {
    show(Shown::Nothing);
    return true;
  }
  if (shown_ != Shown::HandIns) return false;
  for (size_t i = 0; i < rows_.size(); ++i) {
    if (!rows_[i].contains(x, y)) continue;
    selected_ = firstRow_ + i;
    spotlight(selected_);
    return true;
  }
  return false;
}

std::string ClassPanel::takeLine() {
  if (!line_.empty()) return std::exchange(line_, {});
  return teacher_.takeLine();
}

KeyBarClass ClassPanel::barClass() {
  KeyBarClass panel;
  switch (teacher_.state()) {
    case ClassTeacher::State::Alone: panel.room = KeyBarClass::Room::Alone; break;
    case ClassTeacher::State::Opening: panel.room = KeyBarClass::Room::Opening; break;
    case ClassTeacher::State::Open: panel.room = KeyBarClass::Room::Open; break;
  }
  panel.handIns = teacher_.handInCount();
  panel.codeShown = shown_ == Shown::JoinCode && panel.room != KeyBarClass::Room::Alone;
  panel.boardsShown = holdsInput();
  return panel;
}

void ClassPanel::paint(const FrameLayout& layout, Image& image, PixelRect& place) {
  place = {};
  rows_.clear();
  joinPlace_ = {};
  if (layout.picture.area.empty()) return;
  switch (shown_) {
    case Shown::Nothing:
      return;
    case Shown::JoinCode:
      paintJoinCode(layout, image, place);
      return;
    case Shown::HandIns:
      paintHandIns(layout, image, place);
      return;
    case Shown::Spotlight:
      paintSpotlight(layout, image, place);
      return;
  }
}

void ClassPanel::paintJoinCode(const FrameLayout& layout, Image& image, PixelRect& place) {
  const ClassTeacher::State state = teacher_.state();
  // A room that did not open leaves nothing but its line.
  if (state == ClassTeacher::State::Alone) return;
  const PixelRect& area = layout.picture.area;
  const Text text = textFor(glyphs_, emFor(area));
  const double pad = std::round(text.em * 0.6);
  const double rim = std::max(1.0, std::round(text.em / 10));
  if (state == ClassTeacher::State::Opening) {
    const std::string opening = class_lines::kOpening;
    const int width = int(std::ceil(cellsOf(opening) * text.cell + 2 * pad));
    const int height = int(std::ceil(text.row + 2 * pad));
    paintBox(image, width, height, rim);
    Canvas canvas(image);
    drawText(canvas, glyphs_, opening, pad, pad, kText);
    place = PixelRect::sized(area.left + (area.width() - width) / 2,
                             area.top + (area.height() - height) / 2, width, height);
    return;
  }
  const std::string address = teacher_.joinAddress();
  const int room = int((area.width() - 2 * pad - 2 * rim) / text.cell);
  const std::vector<std::string> lines = wrap(address, std::max(8, room));
  const std::string heading = class_lines::kJoinCode, hint = class_lines::kCloseHint;
  const double texts = double(lines.size() + 2) * text.row;
  const int modules = qrModules(address) + 8;
  const double roomForCode = std::min(area.width() - 2 * pad - 2 * rim,
                                      area.height() - texts - 4 * pad - 2 * rim);
  const int module = std::clamp(int(roomForCode / modules), 1, kLargestModule);
  Image code;
  drawQrCode(address, module, code);
  int widest = std::max(cellsOf(heading), cellsOf(hint));
  for (const std::string& line : lines) widest = std::max(widest, cellsOf(line));
  const int width = int(std::ceil(std::max(double(code.width), widest * text.cell) + 2 * pad));
  const int height = int(std::ceil(texts + code.height + 3 * pad));
  paintBox(image, width, height, rim);
  Canvas canvas(image);
  double top = pad;
  drawText(canvas, glyphs_, heading, (width - cellsOf(heading) * text.cell) / 2, top, kText);
  top += text.row + pad / 2;
  copyImage(code, image, (width - code.width) / 2, int(top));
  top += code.height + pad / 2;
  for (const std::string& line : lines) {
    drawText(canvas, glyphs_, line, (width - cellsOf(line) * text.cell) / 2, top, kText);
    top += text.row;
  }
  drawText(canvas, glyphs_, hint, (width - cellsOf(hint) * text.cell) / 2, top, kText);
  place = PixelRect::sized(area.left + std::max(0, (area.width() - width) / 2),
                           area.top + std::max(0, (area.height() - height) / 2), width, height);
  joinPlace_ = place;
}

void ClassPanel::paintHandIns(const FrameLayout& layout, Image& image, PixelRect& place) {
  const PixelRect& area = layout.picture.area;
  const Text text = textFor(glyphs_, emFor(area) * 0.8);
  const double pad = std::round(text.em * 0.5);
  const double rim = std::max(1.0, std::round(text.em / 10));
  const size_t count = teacher_.handInCount();
  std::vector<ClassTeacher::Board> boards;
  for (size_t i = 0; i < count; ++i) boards.push_back(teacher_.handIn(i));
  if (selected_ >= count) selected_ = count > 0 ? count - 1 : 0;

  const std::string heading =
      std::string(class_lines::kHandInsHeading) + "（" + std::to_string(count) + "）";
  const std::string hint = count > 0 ? class_lines::kHandInsHint : class_lines::kNoHandIns;
  int thumbWidth = 0, thumbHeight = 0, names = 0;
  for (const ClassTeacher::Board& board : boards) {
    thumbWidth = std::max(thumbWidth, board.thumbnail.width);
    thumbHeight = std::max(thumbHeight, board.thumbnail.height);
    names = std::max(names, cellsOf(board.name));
  }
  const double rowHeight = std::max(double(thumbHeight), text.row) + pad;
  const double fixed = 2 * text.row + 3 * pad + 2 * rim;
  const size_t fitting =
      std::max<size_t>(1, size_t(std::max(0.0, area.height() - 2 * pad - fixed) / rowHeight));
  if (selected_ < firstRow_) firstRow_ = selected_;
  if (selected_ >= firstRow_ + fitting) firstRow_ = selected_ + 1 - fitting;
  if (firstRow_ >= count) firstRow_ = 0;
  const size_t shownRows = std::min(fitting, count - firstRow_);

  const double widest =
      std::max({cellsOf(heading) * text.cell, cellsOf(hint) * text.cell,
                thumbWidth + pad + names * text.cell});
  const int width = int(std::min(std::ceil(widest + 2 * pad + 2 * rim), double(area.width())));
  const int height = int(std::ceil(fixed + shownRows * rowHeight));
  paintBox(image, width, height, rim);
  Canvas canvas(image);
  double top = rim + pad;
  drawText(canvas, glyphs_, heading, rim + pad, top, kText);
  top += text.row + pad;
  const int left = area.left + int(pad), upper = area.top + int(pad);
  for (size_t row = 0; row < shownRows; ++row) {
    const size_t i = firstRow_ + row;
    const ClassTeacher::Board& board = boards[i];
    const PixelRect box = PixelRect::sized(int(rim), int(top), width - 2 * int(rim), int(rowHeight));
    if (i == selected_) canvas.fillRect(box.left, box.top, box.right, box.bottom, kChosen);
    copyImage(board.thumbnail, image, int(rim + pad), int(top + pad / 2));
    drawText(canvas, glyphs_, board.name, rim + 2 * pad + thumbWidth,
             top + (rowHeight - text.row) / 2, kText);
    rows_.push_back(box.moved(left, upper));
    top += rowHeight;
  }
  top += pad;
  drawText(canvas, glyphs_, hint, rim + pad, top, kText);
  place = PixelRect::sized(left, upper, width, height);
}

void ClassPanel::paintSpotlight(const FrameLayout& layout, Image& image, PixelRect& place) {
  const Viewport& picture = layout.picture;
  if (spotlitScale_ != picture.scale) {
    // The board handed in, replayed into a lesson of its own at the picture's scale: the
    // pupil's pixels at the teacher's size.
    HeadlessOutput view;
    view.scale = picture.scale;
    std::string why;
    if (!renderRecord(teacher_.handIn(spotlit_).record, view, spotlitPicture_, why)) {
      line_ = class_lines::kRefusedHandIn + why;
      show(Shown::Nothing);
      return;
    }
    spotlitScale_ = picture.scale;
  }
  image = spotlitPicture_;
  place = PixelRect::sized(picture.area.left, picture.area.top, image.width, image.height);
}

}  // namespace zukei
