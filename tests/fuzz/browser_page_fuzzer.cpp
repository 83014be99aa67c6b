// Feeds arbitrary page addresses and input to the browser console through its Page seam:
// the query that may fix the scale, then key and pointer events in any order with any
// content (texts of any bytes, positions that are no number), the page's scale of the
// moment and the console operations the lesson would call. Beyond not crashing: a fixed
// scale is one the screen model composes, every key the lesson gets is an arrow or one
// typed character, the pointer stays inside the world, every picture shown is a whole
// picture at a scale the screen model composes, and every text row is valid UTF-8.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <limits>
#include <string>

#include "browser_console.h"
#include "page_query.h"
#include "screen.h"
#include "text_encoding.h"
#include "picture_place.h"

namespace {

using zukei::PageEvent;

// The input ran out while the console waited for a key.
struct OutOfInput {};

// Scales a page might report. Larger ones compose large pictures slowly, and are the
// console tests' to try.
constexpr double kPageScales[] = {std::numeric_limits<double>::quiet_NaN(),
                                  -std::numeric_limits<double>::infinity(),
                                  -1, 0, 1e-300, 0.1, 0.25, 0.3, 0.5, 1};

class FuzzPage : public zukei::Page {
 public:
  explicit FuzzPage(FuzzedDataProvider& data) : data_(data) {}

  bool takeEvent(PageEvent& event) override {
    if (queue_.empty()) return false;
    emptyWaits_ = 0;
    event = queue_.front();
    queue_.pop_front();
    return true;
  }
  void waitForEvent(int) override {
    // While the console waits, more input may come; twice nothing in a row ends the run.
    if (data_.remaining_bytes() > 0 && data_.ConsumeBool()) queueEvent();
    if (queue_.empty() && ++emptyWaits_ > 1) throw OutOfInput{};
  }
  void yieldBriefly() override {}
  double now() override { return clock_ += 3; }
  double displayScale() override { return scale_; }
  void show(const zukei::Image& image) override {
    const bool composable = [&] {
      for (double scale : kPageScales) {
        const double used = std::isnan(scale) || scale < zukei::kMinComposeScale
                                ? zukei::kMinComposeScale
                                : scale;
        if (image.width == zukei::Screen::imageWidth(used) &&
            image.height == zukei::Screen::imageHeight(used))
          return true;
      }
      return false;
    }();
    if (!composable || image.rgba.size() != size_t(image.width) * size_t(image.height) * 4)
      std::abort();
  }

  // A part shown lies inside its image and is not empty.
  bool showPart(const zukei::Image& image, int, int, const zukei::PixelRect& area) override {
    if (area.width() <= 0 || area.height() <= 0 || area.left < 0 || area.top < 0 ||
        area.right > image.width || area.bottom > image.height ||
        image.rgba.size() != size_t(image.width) * size_t(image.height) * 4)
      std::abort();
    return true;
  }

  void showTextRow(int row, const std::string& text) override {
    if (row < 0 || row >= zukei::kTextRows) std::abort();
    for (size_t i = 0; i < text.size();) {
      char32_t code = 0;
      const size_t length = zukei::decodeUtf8(text, i, code);
      if (length == 0) std::abort();
      i += length;
    }
  }

  void queueEvent() {
    PageEvent event;
    if (data_.ConsumeBool()) {
      event.kind = PageEvent::Kind::Key;
      // The page hands over at most seven bytes of a key.
      event.text = data_.ConsumeRandomLengthString(7);
    } else {
      event.kind = PageEvent::Kind::Pointer;
      event.x = rawDouble();
      event.y = rawDouble();
      event.left = data_.ConsumeBool();
      event.right = data_.ConsumeBool();
      event.change = data_.PickValueInArray({zukei::PlatformEvent::Change::Move,
                                             zukei::PlatformEvent::Change::Press,
                                             zukei::PlatformEvent::Change::Lift});
    }
    queue_.push_back(event);
  }
  void chooseScale() { scale_ = data_.PickValueInArray(kPageScales); }

 private:
  double rawDouble() {
    const uint64_t bits = data_.ConsumeIntegral<uint64_t>();
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }

  FuzzedDataProvider& data_;
  std::deque<PageEvent> queue_;
  double clock_ = 0;
  double scale_ = 1;
  int emptyWaits_ = 0;
};

void checkKey(const std::string& key) {
  if (key.empty()) return;
  if (key.size() == 1 && key[0] >= '\x1c' && key[0] <= '\x1f') return;  // an arrow
  char32_t code = 0;
  if (zukei::decodeUtf8(key, 0, code) != key.size()) std::abort();
  if (code < 0x20 || (code >= 0x7F && code < 0xA0)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  FuzzedDataProvider data(bytes, size);
  const double fixed = zukei::fixedScaleFromQuery(data.ConsumeRandomLengthString(64));
  if (fixed != 0 && !(fixed >= zukei::kMinComposeScale && fixed <= zukei::kMaxComposeScale))
    std::abort();

  FuzzPage page(data);
  zukei::BrowserConsole console(page);
  try {
    while (data.remaining_bytes() > 0) {
      switch (data.ConsumeIntegralInRange(0, 7)) {
        case 0: page.queueEvent(); break;
        case 1: page.chooseScale(); break;
        case 2: checkKey(console.PfINKEY24(0)); break;
        case 3: checkKey(console.PfINPUT241(0, 0)); break;
        case 4: {
          const int32_t x = console.PfMOUSE1(0, 0);
          const int32_t y = console.PfMOUSE1(0, 1);
          if (x < 0 || x >= zukei::kWorldWidth || y < 0 || y > zukei::maxPointerY())
            std::abort();
          break;
        }
        case 5: {
          const int32_t button = console.PfMOUSE2(0, 0, data.ConsumeIntegralInRange(0, 1));
          if (button != 0 && button != -1) std::abort();
          break;
        }
        case 6: console.PbCheckTrapMsg(); break;
        case 7: console.presentChanges(); break;
      }
    }
  } catch (const OutOfInput&) {
  }
  return 0;
}
