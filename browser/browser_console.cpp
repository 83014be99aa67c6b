#include "browser_console.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "key_bar_table.h"
#include "lesson_keys.h"
#include "png_writer.h"
#include "record_command.h"
#include "text_rows.h"

namespace zukei {
namespace {

RecordCommand recordCommandOf(PageEvent::Kind kind) {
  switch (kind) {
    case PageEvent::Kind::Redo:
      return RecordCommand::Redo;
    case PageEvent::Kind::Open:
      return RecordCommand::Open;
    case PageEvent::Kind::Play:
      return RecordCommand::Play;
    case PageEvent::Kind::Next:
      return RecordCommand::Next;
    case PageEvent::Kind::Previous:
      return RecordCommand::Previous;
    default:
      return RecordCommand::Undo;
  }
}

}  // namespace

bool PagePlatform::takeEvent(PlatformEvent& event) {
  if (!following_) return takePageEvent(event);
  // The page's own keys, pointer, undos and redos, and a board to open, are dropped while
  // the board is followed; its F2 and saving still act.
  while (takePageEvent(event)) {
    if (event.kind != PlatformEvent::Kind::Key && event.kind != PlatformEvent::Kind::Text &&
        event.kind != PlatformEvent::Kind::Pointer && event.kind != PlatformEvent::Kind::Record &&
        event.kind != PlatformEvent::Kind::ChooseBoard)
      return true;
  }
  return followed_.take(event);
}

bool PagePlatform::takePageEvent(PlatformEvent& event) {
  PageEvent page;
  if (!page_.takeEvent(page)) return false;
  event = PlatformEvent{};
  switch (page.kind) {
    case PageEvent::Kind::Key:
      // An arrow as it comes; a typed character is folded by the runtime.
      event.kind = isArrowKey(page.text) ? PlatformEvent::Kind::Key : PlatformEvent::Kind::Text;
      event.text = std::move(page.text);
      event.repeat = page.repeat;
      return true;
    case PageEvent::Kind::ToggleKeyBar:
      event.kind = PlatformEvent::Kind::ToggleKeyBar;
      return true;
    case PageEvent::Kind::Save:
      event.kind = PlatformEvent::Kind::Save;
      return true;
    case PageEvent::Kind::ChooseBoard:
      event.kind = PlatformEvent::Kind::ChooseBoard;
      return true;
    case PageEvent::Kind::Undo:
    case PageEvent::Kind::Redo:
    case PageEvent::Kind::Open:
    case PageEvent::Kind::Play:
    case PageEvent::Kind::Next:
    case PageEvent::Kind::Previous:
      event.kind = PlatformEvent::Kind::Record;
      event.command = recordCommandOf(page.kind);
      event.text = std::move(page.text);
      return true;
    case PageEvent::Kind::Pointer:
      break;
  }
  event.kind = PlatformEvent::Kind::Pointer;
  event.change = page.change;
  event.place = PlatformEvent::Place::Fraction;
  event.x = page.x;
  event.y = page.y;
  event.left = page.left;
  event.right = page.right;
  event.touch = page.touch;
  return true;
}

void PagePlatform::wait(double until) {
  // The board's next pass, when it has come: no sleep.
  if (following_ && !followed_.allTaken()) {
    followed_.release();
    return;
  }
  // Far-off times are capped to keep the sleep in int range; a wake-up only sleeps again.
  page_.waitForEvent(std::isfinite(until)
                         ? int(std::clamp(std::ceil(until - page_.now()), 1.0, 1e6))
                         : kNoTimeout);
}

OutputSize PagePlatform::outputSize() {
  OutputSize size;
  page_.outputSize(size.width, size.height);
  size.density = page_.density();
  // A page far larger than any screen (or a size not yet known) still gets a picture.
  if (size.width <= 0 || size.height <= 0) size.scale = page_.displayScale();
  return size;
}

// The output: whole when it is new or laid out anew; else only the part of the picture the
// lesson drew over, only the changed buttons after a press, where the page can show parts.
void PagePlatform::present(const FrameUpdate& frame) {
  const FrameLayout& layout = frame.layout;
  const double scale = layout.picture.scale;
  bool shown = !frame.whole;
  if (shown && frame.picture) {
    const PixelRect changed = frame.screen.update(scale, picture_);
    if (!changed.empty()) {
      shown = page_.showPart(picture_, layout.picture.area.left, layout.picture.area.top, changed);
    }
  }
  const PixelRect& bar = frame.barChange;
  if (shown && !bar.empty()) {
    shown = page_.showPart(frame.bar, layout.bar.left, layout.bar.top,
                           bar.moved(-layout.bar.left, -layout.bar.top));
  }
  if (!shown) {
    // The picture kept for the parts is brought up to date too, so that the next part is
    // only what changes after this; a page that takes parts gets it from there, with no
    // whole image composed.
    frame.screen.update(scale, picture_);
    if (!showWhole(frame)) {
      composeFrame(frame, image_);
      page_.show(image_);
    }
  }
  showTextRows(frame.screen);
  feedShapeWorkers(frame.screen);
}

// The threaded module draws a whole picture on its threads: it has no shape workers.
#ifndef __EMSCRIPTEN_PTHREADS__
void PagePlatform::feedShapeWorkers(const Screen& screen) {
  if (page_.shapeWorkers() == 0) {
    if (screen.displayListSize() >= kBandsFrom) page_.startShapeWorkers();
    return;
  }
  if (shapeFeed_.flatMessage(screen, shapeMessage_)) page_.feedShapeWorkers(shapeMessage_);
}

void PagePlatform::beforeFrame(Screen& screen, double scale) {
  if (!isComposableScale(scale) || screen.displayListSize() < kBandsFrom) return;
  const int width = Screen::imageWidth(scale);
  const int height = Screen::imageHeight(scale);
  const int workers = page_.shapeWorkers();
  if (workers == 0 || !screen.wholeDueAt(scale, width, height) || !page_.shapeWorkersReady())
    return;
  feedShapeWorkers(screen);
  // The frame at its new size, which update() then finds drawn (not cleared: every pixel is
  // drawn).
  if (picture_.width != width || picture_.height != height) {
    picture_.width = width;
    picture_.height = height;
    picture_.rgba.resize(size_t(width) * size_t(height) * 4);
  }
  ShapeFeed::writeLive(screen, shapeMessage_);
  // Each band's rows go straight into the frame.
  const std::vector<PixelRect> bands = shapeFeed_.bands(screen, scale, width, height, workers);
  const size_t pitch = size_t(width) * 4;
  std::vector<uint8_t*> places;
  for (const PixelRect& band : bands) places.push_back(picture_.rgba.data() + size_t(band.top) * pitch);
  if (!page_.drawInShapeWorkers(shapeMessage_, scale, bands, places)) return;
  screen.shapesDrawnElsewhere(scale, {picture_.rgba.data(), width, height, pitch,
                                      PixelFormat::rgbaBytes()});
}
#else
void PagePlatform::feedShapeWorkers(const Screen&) {}
void PagePlatform::beforeFrame(Screen&, double) {}
#endif

// The whole output as composeFrame lays it out (black, the picture, the bar, the message),
// given to the page in parts, each cut to the output.
bool PagePlatform::showWhole(const FrameUpdate& frame) {
  const FrameLayout& layout = frame.layout;
  const PixelRect output{0, 0, layout.width, layout.height};
  std::vector<Page::Part> parts;
  const auto add = [&](const Image& image, int x, int y) {
    const PixelRect area = PixelRect{x, y, x + image.width, y + image.height}.intersected(output);
    if (!area.empty()) parts.push_back({image, x, y, area.moved(-x, -y)});
  };
  const double scale = layout.picture.scale;
  if (isComposableScale(scale) && picture_.width == Screen::imageWidth(scale) &&
      picture_.height == Screen::imageHeight(scale)) {
    add(picture_, layout.picture.area.left, layout.picture.area.top);
  }
  add(frame.bar, layout.bar.left, layout.bar.top);
  if (!frame.messagePlace.empty())
    add(frame.message, frame.messagePlace.left, frame.messagePlace.top);
  return page_.showParts(layout.width, layout.height, parts);
}

KeyBarVisibility startingBar(Page& page) {
  if (page.coarsePointer()) return KeyBarVisibility::Shown;
  int width = 0;
  int height = 0;
  page.outputSize(width, height);
  return width > 0 && height > 0 ? KeyBarVisibility::Hidden : KeyBarVisibility::Absent;
}

// The board as the PNG every zukei writes, its record in it; the download is the browser's
// from here: it says where it went, the picture says it is done.
void PagePlatform::saveImage(const Image& image, const std::string& record) {
  std::vector<PngText> texts;
  if (!record.empty()) texts.push_back({std::string(kRecordPngKeyword), record});
  std::vector<unsigned char> png;
  if (!encodePng(image, png, texts)) {
    message_ = std::string(keyBarNotSavedMessage()) + "PNG";
    return;
  }
  const std::string name = page_.saveImage(image, png);
  if (!name.empty()) message_ = std::string(keyBarSavedMessage()) + name;
}

void PagePlatform::showTextRows(const Screen& screen) {
  // The rows are read back from the cells only when a cell changed since they were given.
  if (&screen == textScreen_ && screen.textRevision() == textRevision_) return;
  textScreen_ = &screen;
  textRevision_ = screen.textRevision();
  for (int row = 0; row < kTextRows; ++row) {
    std::string text = textRow(screen, row);
    if (text == shownRows_[size_t(row)]) continue;
    page_.showTextRow(row, text);
    shownRows_[size_t(row)] = std::move(text);
  }
}

}  // namespace zukei
