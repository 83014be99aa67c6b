#include "browser_page.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "page_query.h"
#include "picture_place.h"

// Each function hands over to web/page.js (the global Zukei), which owns the DOM.

// The two sleeps return to the browser's event loop; they are listed in ASYNCIFY_IMPORTS.
EM_JS(void, zukei_page_wait, (int timeout_ms), {
  Asyncify.handleSleep(function(wakeUp) { Zukei.wait(timeout_ms, wakeUp); });
});

EM_JS(void, zukei_page_yield, (), {
  Asyncify.handleSleep(function(wakeUp) { Zukei.yieldBriefly(wakeUp); });
});

// 0: nothing queued; 1: a key, its text in text, buttons[0] 1 for a held key's repeat;
// 2: a pointer event, its position in position[0..1] and its buttons (bit 0 left, bit 1
// right, bit 2 a finger, bit 3 the left one pressed, bit 4 the left one lifted) in
// buttons[0]; 3: F2, the key bar's toggle; 4: Ctrl+S, save the board; 5: Ctrl+Z, undo;
// 6: Ctrl+Y or Ctrl+Shift+Z, redo; 7: Ctrl+O, choose a board; 8: open the file the page
// holds, its name in text; 9: play it; 10: Page Down, the next step; 11: Page Up, back one.
EM_JS(int, zukei_page_take_event, (double* position, int32_t* buttons, char* text, int size), {
  var event = Zukei.takeEvent();
  if (!event) return 0;
  if (event.command === 'toggle-bar') return 3;
  if (event.command === 'save') return 4;
  if (event.command === 'undo') return 5;
  if (event.command === 'redo') return 6;
  if (event.command === 'choose') return 7;
  if (event.command === 'open' || event.command === 'play') {
    stringToUTF8(event.name, text, size);
    return event.command === 'open' ? 8 : 9;
  }
  if (event.command === 'next') return 10;
  if (event.command === 'previous') return 11;
  if (event.key !== undefined) {
    stringToUTF8(event.key, text, size);
    HEAP32[buttons >> 2] = event.repeat ? 1 : 0;
    return 1;
  }
  HEAPF64[position >> 3] = event.x;
  HEAPF64[(position >> 3) + 1] = event.y;
  HEAP32[buttons >> 2] = event.buttons | (event.touch ? 4 : 0) |
                         (event.change === 'press' ? 8 : event.change === 'lift' ? 16 : 0);
  return 2;
});

// The page's query ("?scale=2"), as UTF-8 into text when it fits; gives its length in bytes.
EM_JS(int, zukei_page_query, (char* text, int size), {
  stringToUTF8(location.search, text, size);
  return lengthBytesUTF8(location.search);
});
EM_JS(int, zukei_page_width, (), { return Zukei.availableWidth(); });
EM_JS(int, zukei_page_height, (), { return Zukei.availableHeight(); });
EM_JS(double, zukei_page_density, (), { return window.devicePixelRatio || 1; });
EM_JS(int, zukei_page_coarse_pointer, (), { return Zukei.coarsePointer() ? 1 : 0; });
EM_JS(void, zukei_page_toggle_full_screen, (), { Zukei.toggleFullScreen(); });
// Offers the PNG file as a download; its file's name goes into name.
EM_JS(void, zukei_page_save, (const uint8_t* png, int length, char* name, int size), {
  var saved = Zukei.save(new Uint8Array(HEAPU8.buffer, png, length));
  stringToUTF8(saved || '', name, size);
});
EM_JS(int, zukei_page_choose_board, (), { return Zukei.chooseBoard() ? 1 : 0; });
// The size of the file the page holds under name: -1 when it holds none, -2 when it could
// not read it, -3 when it is too large to take in.
EM_JS(double, zukei_page_file_size, (const char* name), {
  return Zukei.heldFileSize(UTF8ToString(name));
});
// Copies the file into bytes and lets the page forget it.
EM_JS(void, zukei_page_file_bytes, (const char* name, uint8_t* bytes), {
  Zukei.takeHeldFile(UTF8ToString(name), function(file) { HEAPU8.set(file, bytes); });
});
EM_JS(void, zukei_page_opened, (int opened), { Zukei.opened(!!opened); });
EM_JS(void, zukei_page_note, (const char* line), { Zukei.note(UTF8ToString(line)); });

// The key bar's edge kept in the page's local storage; page.js reads it defensively.
EM_JS(void, zukei_page_stored_bar_side, (char* text, int size), {
  stringToUTF8(Zukei.storedBarSide(), text, size);
});
EM_JS(void, zukei_page_store_bar_side, (const char* side), {
  Zukei.storeBarSide(UTF8ToString(side));
});

EM_JS(void, zukei_page_show, (const uint8_t* rgba, int width, int height), {
  Zukei.show(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4), width, height);
});

EM_JS(void, zukei_page_show_part, (const uint8_t* rgba, int width, int height, int x, int y,
                                   int left, int top, int part_width, int part_height), {
  Zukei.showPart(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4), width, height,
                 x, y, left, top, part_width, part_height);
});

// A whole output in parts: count parts of nine numbers each (an image's address, width and
// height, where its top-left pixel goes, the area of it to put).
EM_JS(void, zukei_page_show_whole, (int width, int height, const int32_t* parts, int count), {
  var list = [];
  for (var i = 0; i < count; ++i) {
    var p = (parts >> 2) + i * 9;
    var rgba = new Uint8ClampedArray(HEAPU8.buffer, HEAP32[p], HEAP32[p + 1] * HEAP32[p + 2] * 4);
    list.push([rgba, HEAP32[p + 1], HEAP32[p + 2], HEAP32[p + 3], HEAP32[p + 4], HEAP32[p + 5],
               HEAP32[p + 6], HEAP32[p + 7], HEAP32[p + 8]]);
  }
  Zukei.showWhole(width, height, list);
});

EM_JS(void, zukei_page_show_text_row, (int row, const char* text), {
  Zukei.showTextRow(row, UTF8ToString(text));
});

EM_JS(void, zukei_page_ended, (int status), { Zukei.ended(status); });

namespace zukei {

namespace {

std::string pageQuery() {
  std::string query(256, '\0');
  const int length = zukei_page_query(query.data(), int(query.size()));
  if (length >= int(query.size())) {
    query.assign(size_t(length) + 1, '\0');
    zukei_page_query(query.data(), int(query.size()));
  }
  query.resize(size_t(length));
  return query;
}

}  // namespace

BrowserPage::BrowserPage() : fixedScale_(fixedScaleFromQuery(pageQuery())) {}

bool BrowserPage::takeEvent(PageEvent& event) {
  double position[2] = {0, 0};
  int32_t buttons = 0;
  char text[256] = {};  // a key's character, or the name of a file the page holds
  const int code = zukei_page_take_event(position, &buttons, text, int(sizeof text));
  switch (code) {
    case 1:
      event = PageEvent{};
      event.kind = PageEvent::Kind::Key;
      event.text = text;
      event.repeat = buttons != 0;
      return true;
    case 2:
      event = PageEvent{};
      event.kind = PageEvent::Kind::Pointer;
      event.x = position[0];
      event.y = position[1];
      event.left = (buttons & 1) != 0;
      event.right = (buttons & 2) != 0;
      event.touch = (buttons & 4) != 0;
      event.change = (buttons & 8)    ? PlatformEvent::Change::Press
                     : (buttons & 16) ? PlatformEvent::Change::Lift
                                      : PlatformEvent::Change::Move;
      return true;
    case 3:
      event = PageEvent{};
      event.kind = PageEvent::Kind::ToggleKeyBar;
      return true;
    case 4:
      event = PageEvent{};
      event.kind = PageEvent::Kind::Save;
      return true;
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
    case 11: {
      using Kind = PageEvent::Kind;
      static constexpr Kind kKinds[] = {Kind::Undo, Kind::Redo,     Kind::ChooseBoard, Kind::Open,
                                        Kind::Play, Kind::Next, Kind::Previous};
      event = PageEvent{};
      event.kind = kKinds[code - 5];
      if (event.kind == Kind::Open || event.kind == Kind::Play) event.text = text;
      return true;
    }
    default:
      return false;
  }
}

EM_JS(void, zukei_page_took_input, (const char* words), { ZukeiClassPage.tookInput(UTF8ToString(words)); });

void BrowserPage::tookInput(const std::string& words) { zukei_page_took_input(words.c_str()); }

void BrowserPage::waitForEvent(int timeoutMs) { zukei_page_wait(timeoutMs); }

#ifndef __EMSCRIPTEN_PTHREADS__
EM_JS(int, zukei_page_shape_workers, (), { return Zukei.shapeWorkers(); });
EM_JS(int, zukei_page_shape_workers_ready, (), { return Zukei.shapeWorkersReady() ? 1 : 0; });
EM_JS(void, zukei_page_start_shape_workers, (), { Zukei.startShapeWorkers(); });
EM_JS(void, zukei_page_feed_shapes, (const uint8_t* bytes, int size), {
  Zukei.feedShapes(HEAPU8.subarray(bytes, bytes + size));
});
// Sleeps until the workers' bands are in: 1, or 0 when they could not be drawn. bands holds
// each band's left, top, right, bottom and where its pixels go.
EM_JS(int, zukei_page_draw_shapes, (const uint8_t* live, int size, double scale,
                                    const int32_t* bands, int count), {
  return Asyncify.handleSleep(function(wakeUp) {
    Zukei.drawShapes(HEAPU8.subarray(live, live + size), scale,
                     Array.from(HEAP32.subarray(bands >> 2, (bands >> 2) + 5 * count)), wakeUp);
  });
});

int BrowserPage::shapeWorkers() { return zukei_page_shape_workers(); }

bool BrowserPage::shapeWorkersReady() { return zukei_page_shape_workers_ready() != 0; }

void BrowserPage::startShapeWorkers() { zukei_page_start_shape_workers(); }

void BrowserPage::feedShapeWorkers(const ShapeBytes& message) {
  zukei_page_feed_shapes(message.data(), int(message.size()));
}

bool BrowserPage::drawInShapeWorkers(const ShapeBytes& live, double scale,
                                     const std::vector<PixelRect>& bands,
                                     const std::vector<uint8_t*>& places) {
  if (bands.empty() || places.size() != bands.size()) return false;
  std::vector<int32_t> numbers;
  for (size_t k = 0; k < bands.size(); ++k) {
    numbers.insert(numbers.end(), {bands[k].left, bands[k].top, bands[k].right, bands[k].bottom,
                                   int32_t(reinterpret_cast<uintptr_t>(places[k]))});
  }
  return zukei_page_draw_shapes(live.data(), int(live.size()), scale, numbers.data(),
                                int(bands.size())) != 0;
}
#endif

void BrowserPage::yieldBriefly() { zukei_page_yield(); }

double BrowserPage::now() { return emscripten_get_now(); }

double BrowserPage::displayScale() {
  if (fixedScale_ > 0) return fixedScale_;
  return largestScale(std::max(1, zukei_page_width()), std::max(1, zukei_page_height()));
}

bool BrowserPage::showPart(const Image& image, int x, int y, const PixelRect& area) {
  zukei_page_show_part(image.rgba.data(), image.width, image.height, x, y, area.left, area.top,
                       area.width(), area.height());
  return true;
}

bool BrowserPage::showParts(int width, int height, const std::vector<Part>& parts) {
  std::vector<int32_t> numbers;
  numbers.reserve(parts.size() * 9);
  for (const Part& part : parts) {
    numbers.insert(numbers.end(),
                   {int32_t(reinterpret_cast<uintptr_t>(part.image.rgba.data())), part.image.width,
                    part.image.height, part.x, part.y, part.area.left, part.area.top,
                    part.area.width(), part.area.height()});
  }
  zukei_page_show_whole(width, height, numbers.data(), int(parts.size()));
  return true;
}

void BrowserPage::outputSize(int& width, int& height) {
  // A fixed scale gives the picture its own size; else the canvas fills the page.
  width = fixedScale_ > 0 ? 0 : std::max(1, zukei_page_width());
  height = fixedScale_ > 0 ? 0 : std::max(1, zukei_page_height());
}

double BrowserPage::density() { return zukei_page_density(); }

bool BrowserPage::coarsePointer() { return zukei_page_coarse_pointer() != 0; }

void BrowserPage::toggleFullScreen() { zukei_page_toggle_full_screen(); }

std::string BrowserPage::saveImage(const Image&, const std::vector<unsigned char>& png) {
  char name[128] = {};
  zukei_page_save(png.data(), int(png.size()), name, int(sizeof name));
  return name;
}

bool BrowserPage::chooseBoard() { return zukei_page_choose_board() != 0; }

bool BrowserPage::takeFile(const std::string& name, std::string& bytes, bool& tooLarge) {
  const double size = zukei_page_file_size(name.c_str());
  tooLarge = size == -3;
  if (!(size >= 0)) return false;
  bytes.assign(size_t(size), '\0');
  zukei_page_file_bytes(name.c_str(), reinterpret_cast<uint8_t*>(bytes.data()));
  return true;
}

void BrowserPage::showOpened(bool opened) { zukei_page_opened(opened ? 1 : 0); }

void BrowserPage::showNote(const std::string& line) { zukei_page_note(line.c_str()); }

std::string BrowserPage::storedKeyBarSide() {
  // A page of a fixed scale has the bar in its column at the right, wherever it was kept:
  // it spares its start the opening of the page's storage.
  if (fixedScale_ > 0) return {};
  char side[16] = {};
  zukei_page_stored_bar_side(side, int(sizeof side));
  return side;
}

void BrowserPage::storeKeyBarSide(const std::string& side) {
  zukei_page_store_bar_side(side.c_str());
}

void BrowserPage::show(const Image& image) {
  zukei_page_show(image.rgba.data(), image.width, image.height);
}

void BrowserPage::showTextRow(int row, const std::string& text) {
  zukei_page_show_text_row(row, text.c_str());
}

void BrowserPage::showEnded(int status) { zukei_page_ended(status); }

}  // namespace zukei
