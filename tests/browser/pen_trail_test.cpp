// A quick pen stroke is a line: the lesson on the browser console (which takes its input
// through the queue the window shares), with a drag the page reports in one jump, leaves one
// connected trail of pixels. A key script, which says exactly what it says, leaves dots.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "browser_console.h"
#include "headless_console.h"
#include "image_probe.h"
#include "key_script.h"
#include "lesson.h"
#include "queued_page.h"

namespace zukei {
namespace {

// The pointer at (x, y) in the units PfMOUSE1 reports, as the page gives it: a fraction of
// the picture (scale 1, 640 x 445 pixels), what changed and whether the button is held.
PageEvent pointer(int x, int y, PlatformEvent::Change change, bool left) {
  PageEvent event;
  event.kind = PageEvent::Kind::Pointer;
  event.x = (x + 0.5) / Screen::imageWidth(1);
  event.y = (y + 0.5) / Screen::imageHeight(1);
  event.change = change;
  event.left = left;
  return event;
}

// 4-connected groups of pixels in the pen's first colour, 9.
// A pixel the pen covers at least half of over black (at a smooth edge, the pen's colour
// times its coverage), or wholly over anything.
bool mostlyPen(Rgba seen) {
  const Rgba pen = test::colour(9);  // its blue is 255
  const double covered = seen.b / 255.0;
  const auto near = [&](int channel, int own) { return std::abs(channel - covered * own) <= 2; };
  return covered >= 0.5 && near(seen.r, pen.r) && near(seen.g, pen.g);
}

int penPixelGroups(const Image& image) {
  std::vector<bool> seen(size_t(image.width) * size_t(image.height));
  int groups = 0;
  for (int y0 = 0; y0 < image.height; ++y0) {
    for (int x0 = 0; x0 < image.width; ++x0) {
      if (seen[size_t(y0) * size_t(image.width) + size_t(x0)] || !mostlyPen(test::pixel(image, x0, y0)))
        continue;
      ++groups;
      std::vector<std::pair<int, int>> stack{{x0, y0}};
      seen[size_t(y0) * size_t(image.width) + size_t(x0)] = true;
      while (!stack.empty()) {
        const auto [x, y] = stack.back();
        stack.pop_back();
        for (const auto& [nx, ny] : {std::pair{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}}) {
          if (nx < 0 || ny < 0 || nx >= image.width || ny >= image.height) continue;
          const size_t index = size_t(ny) * size_t(image.width) + size_t(nx);
          if (seen[index] || !mostlyPen(test::pixel(image, nx, ny))) continue;
          seen[index] = true;
          stack.push_back({nx, ny});
        }
      }
    }
  }
  return groups;
}

TEST(PenTrail, AStraightFastDragLeavesOneConnectedTrail) {
  struct Case {
    int x1, y1, x2, y2;
    const char* pen;  // keys before the stroke
  };
  // Across the figure, at the first pen (radius 3) and at the smallest (radius 1), straight
  // across and on a slant.
  for (const Case& c : {Case{100, 200, 540, 200, ""}, Case{100, 150, 540, 420, ""},
                        Case{60, 100, 600, 120, "6 6"}}) {
    QueuedPage page;
    for (const char* k = c.pen; *k; ++k) {
      if (*k == ' ') continue;
      PageEvent key;
      key.text = std::string(1, *k);
      page.queue.push_back(key);
    }
    using Change = PlatformEvent::Change;
    page.queue.push_back(pointer(c.x1, c.y1, Change::Move, false));
    page.queue.push_back(pointer(c.x1, c.y1, Change::Press, true));
    page.queue.push_back(pointer(c.x2, c.y2, Change::Move, true));  // the whole stroke at once
    page.queue.push_back(pointer(c.x2, c.y2, Change::Lift, false));
    BrowserConsole console(page);
    EXPECT_THROW(runLesson(console), RunEnded);
    for (double scale : {1.0, 3.0}) {
      const Image image = test::composed(console.screen(), scale);
      EXPECT_EQ(penPixelGroups(image), 1) << c.x1 << "," << c.y1 << " scale " << scale;
      // From one end to the other.
      EXPECT_EQ(test::pixel(image, int(c.x1 * scale), int(c.y1 * scale)), test::colour(9));
      EXPECT_EQ(test::pixel(image, int(c.x2 * scale), int(c.y2 * scale)), test::colour(9));
    }
  }
}

TEST(PenTrail, AKeyScriptGetsNoPositionsInBetween) {
  KeyScript script;
  std::string error;
  ASSERT_TRUE(parseKeyScript("move 100 200 none press none move 540 200 none release none",
                             "trail", script, error))
      << error;
  HeadlessConsole console(script);
  EXPECT_THROW(runLesson(console), RunEnded);
  EXPECT_EQ(penPixelGroups(test::composed(console.screen(), 3)), 2);  // two dots
}

}  // namespace
}  // namespace zukei
