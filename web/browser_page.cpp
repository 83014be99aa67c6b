#include "browser_page.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdint>

#include "page_query.h"
#include "window_geometry.h"

// Each function hands over to web/page.js (the global Zukei), which owns the DOM.

// The two sleeps return to the browser's event loop; they are listed in ASYNCIFY_IMPORTS.
EM_JS(void, zukei_page_wait, (), {
  Asyncify.handleSleep(function(wakeUp) { Zukei.wait(wakeUp); });
});

EM_JS(void, zukei_page_yield, (), {
  Asyncify.handleSleep(function(wakeUp) { Zukei.yieldBriefly(wakeUp); });
});

// 0: nothing queued; 1: a key, its text in text; 2: a pointer event, its position in
// position[0..1] and its buttons (bit 0 left, bit 1 right) in buttons[0].
EM_JS(int, zukei_page_take_event, (double* position, int32_t* buttons, char* text, int size), {
  var event = Zukei.takeEvent();
  if (!event) return 0;
  if (event.key !== undefined) {
    stringToUTF8(event.key, text, size);
    return 1;
  }
  HEAPF64[position >> 3] = event.x;
  HEAPF64[(position >> 3) + 1] = event.y;
  HEAP32[buttons >> 2] = event.buttons;
  return 2;
});

// The page's query ("?scale=2"), as UTF-8 into text when it fits; gives its length in bytes.
EM_JS(int, zukei_page_query, (char* text, int size), {
  stringToUTF8(location.search, text, size);
  return lengthBytesUTF8(location.search);
});
EM_JS(int, zukei_page_width, (), { return Zukei.availableWidth(); });
EM_JS(int, zukei_page_height, (), { return Zukei.availableHeight(); });

// The rectangle (left, top, right, bottom) of the image that changed since it was last shown.
EM_JS(void, zukei_page_show, (const uint8_t* rgba, int width, int height, int left, int top,
                              int right, int bottom, double scale), {
  Zukei.show(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4), width, height,
             [left, top, right, bottom], scale);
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
  char text[8] = {};
  switch (zukei_page_take_event(position, &buttons, text, int(sizeof text))) {
    case 1:
      event = PageEvent{};
      event.kind = PageEvent::Kind::Key;
      event.text = text;
      return true;
    case 2:
      event = PageEvent{};
      event.kind = PageEvent::Kind::Pointer;
      event.x = position[0];
      event.y = position[1];
      event.left = (buttons & 1) != 0;
      event.right = (buttons & 2) != 0;
      return true;
    default:
      return false;
  }
}

void BrowserPage::waitForEvent() { zukei_page_wait(); }

void BrowserPage::yieldBriefly() { zukei_page_yield(); }

double BrowserPage::now() { return emscripten_get_now(); }

double BrowserPage::displayScale() {
  if (fixedScale_ > 0) return fixedScale_;
  return largestScale(std::max(1, zukei_page_width()), std::max(1, zukei_page_height()));
}

void BrowserPage::show(const Image& image, const PixelRect& changed, double scale) {
  zukei_page_show(image.rgba.data(), image.width, image.height, changed.left, changed.top,
                  changed.right, changed.bottom, scale);
}

void BrowserPage::showTextRow(int row, const std::string& text) {
  zukei_page_show_text_row(row, text.c_str());
}

void BrowserPage::showEnded(int status) { zukei_page_ended(status); }

}  // namespace zukei
