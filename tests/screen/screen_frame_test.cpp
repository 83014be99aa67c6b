// A console's frame brought up to date step by step: after every step it must hold exactly
// the picture compose() makes, whatever was drawn, written or cleared, and every pixel that
// changed must lie inside the region update() reports.
#include <gtest/gtest.h>
#include <sched.h>

#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "image_probe.h"
#include "screen.h"
#include "screen_random_drawing.h"

namespace zukei {
namespace {

using test::colour;

// Blue, green, red and an unused byte in memory, as most window surfaces are.
constexpr PixelFormat kBgrx{16, 8, 0, 0};
// Letterbox bars around the picture in the surface, which no update may touch.
constexpr int kBar = 3;
constexpr uint32_t kBarPixel = 0x5A5A5A5Au;

// A window surface with the picture inside it.
class Surface {
 public:
  Surface(double scale, PixelFormat format)
      : width_(Screen::imageWidth(scale)),
        height_(Screen::imageHeight(scale)),
        pitch_(size_t(width_ + 2 * kBar) * 4 + 8),
        format_(format),
        bytes_(pitch_ * size_t(height_ + 2 * kBar)) {
    for (size_t i = 0; i + 4 <= bytes_.size(); i += 4) std::memcpy(&bytes_[i], &kBarPixel, 4);
  }

  PixelBuffer picture() {
    return {bytes_.data() + size_t(kBar) * pitch_ + size_t(kBar) * 4, width_, height_, pitch_,
            format_};
  }
  uint32_t at(int x, int y) const {  // picture coordinates; the bars lie outside
    uint32_t value;
    std::memcpy(&value, &bytes_[size_t(y + kBar) * pitch_ + size_t(x + kBar) * 4], 4);
    return value;
  }
  int width() const { return width_; }
  int height() const { return height_; }
  const PixelFormat& format() const { return format_; }

 private:
  int width_, height_;
  size_t pitch_;
  PixelFormat format_;
  std::vector<uint8_t> bytes_;
};

// Checks the surface against compose() after an update, and that what changed since
// `before` lies in `changed`; returns the picture for the next step.
void expectFrameIsThePicture(const Screen& screen, double scale, const Surface& surface,
                             const Image& before, PixelRect changed, const std::string& step) {
  const Image picture = test::composed(screen, scale);
  ASSERT_EQ(picture.width, surface.width());
  int wrong = 0, outside = 0;
  for (int y = -kBar; y < surface.height() + kBar; ++y) {
    for (int x = -kBar; x < surface.width() + kBar; ++x) {
      const bool inPicture = x >= 0 && y >= 0 && x < surface.width() && y < surface.height();
      if (!inPicture) {
        wrong += surface.at(x, y) != kBarPixel;
        continue;
      }
      const Rgba expected = test::pixel(picture, x, y);
      wrong += surface.at(x, y) != surface.format().pack(expected);
      const bool inChanged =
          x >= changed.left && x < changed.right && y >= changed.top && y < changed.bottom;
      if (!before.rgba.empty() && !inChanged && test::pixel(before, x, y) != expected) ++outside;
    }
  }
  EXPECT_EQ(wrong, 0) << "pixels wrong after " << step;
  EXPECT_EQ(outside, 0) << "pixels changed outside the reported region after " << step;
}

// Runs steps on a screen, updating a surface after each and checking it whole.
class FrameChecker {
 public:
  FrameChecker(double scale, PixelFormat format) : scale_(scale), surface_(scale, format) {}

  void step(const std::string& name, const std::function<void(Screen&)>& change) {
    change(screen_);
    const PixelRect dirty = screen_.dirtyRegion(scale_);
    const PixelRect changed = screen_.update(scale_, surface_.picture());
    EXPECT_EQ(dirty, changed) << name;
    expectFrameIsThePicture(screen_, scale_, surface_, before_, changed, name);
    before_ = test::composed(screen_, scale_);
  }
  Screen& screen() { return screen_; }

 private:
  Screen screen_;
  double scale_;
  Surface surface_;
  Image before_;
};

struct FrameCase {
  double scale;
  PixelFormat format;
};

void PrintTo(const FrameCase& frame, std::ostream* out) {
  *out << "scale " << frame.scale << (frame.format == kBgrx ? " BGRX" : " RGBA");
}

class FrameUpdate : public ::testing::TestWithParam<FrameCase> {};

// Short scripts that each reach one way a stale or wrong pixel could be left behind.
TEST_P(FrameUpdate, EachStepOfAShortScriptLeavesExactlyThePicture) {
  FrameChecker frame(GetParam().scale, GetParam().format);
  const std::vector<std::pair<std::string, std::function<void(Screen&)>>> steps = {
      {"first frame", [](Screen&) {}},
      {"text", [](Screen& s) { s.text(1, 1, "　△ＡＢＣと△ＡＤＥは、", 7); }},
      {"shapes under the text",
       [](Screen& s) {
         s.box(0, 0, 300, 40, 9);
         s.circle(40, 20, 12, 13);
         s.segment(0, 16, 639, 30, 15);
       }},
      {"graphic text under the text", [](Screen& s) { s.graphicText(30, 14, "ＡＢ", 14); }},
      {"graphic text beside it", [](Screen& s) { s.graphicText(400, 200, "Ｃ", 15); }},
      {"text changed over the shapes", [](Screen& s) { s.text(3, 1, "ab", 12); }},
      {"half of a full-width character overwritten", [](Screen& s) { s.text(6, 1, "x", 10); }},
      {"row emptied", [](Screen& s) { s.eraseToEndOfRow(2, 1); }},
      {"figure-area box", [](Screen& s) { s.box(0, 70, 639, 399, 0); }},
      {"pen marks", [](Screen& s) {
         for (int i = 0; i < 30; ++i) s.circle(float(100 + 3 * i), float(20 + i), 3, 11);
       }},
      {"nothing", [](Screen&) {}},
      {"the same text again", [](Screen& s) { s.text(1, 1, "　", 7); }},
      {"text on the last row and column", [](Screen& s) { s.text(82, 24, "ＡＢ", 15); }},
      {"clear", [](Screen& s) { s.clear(); }},
      {"after the clear", [](Screen& s) {
         s.circle(320, 200, 50, 5);
         s.text(0, 12, "Ｘ", 7);
       }},
  };
  for (const auto& [name, change] : steps) frame.step(name, change);
}

// Random drawing, text and clears, each step checked whole.
TEST_P(FrameUpdate, ALongRandomRunStaysExact) {
  FrameChecker frame(GetParam().scale, GetParam().format);
  test::RandomDrawing drawing(GetParam().scale * 1000);
  static const char* const texts[] = {"ＡＢＣ", "a", "合同な三角形", "(1)", "ｱｲ", "　", ""};
  for (int i = 0; i < 150; ++i) {
    frame.step("random step " + std::to_string(i), [&](Screen& s) {
      for (int n = drawing.uniform(1, 6); n > 0; --n) {
        const int pick = drawing.uniform(0, 99);
        if (pick < 70) {
          for (const Primitive& shape : drawing.next()) test::drawOn(s, shape);
        } else if (pick < 90) {
          s.text(drawing.uniform(-1, 84), drawing.uniform(0, 25), texts[drawing.uniform(0, 6)],
                 drawing.uniform(1, 15));
        } else if (pick < 99) {
          s.eraseToEndOfRow(drawing.uniform(0, 83), drawing.uniform(0, 24));
        } else {
          s.clear();
        }
      }
    });
  }
}

INSTANTIATE_TEST_SUITE_P(ScalesAndFormats, FrameUpdate,
                         ::testing::Values(FrameCase{1, PixelFormat::rgbaBytes()},
                                           FrameCase{1.37, kBgrx}, FrameCase{2.5, kBgrx},
                                           FrameCase{0.25, PixelFormat::rgbaBytes()}),
                         [](const ::testing::TestParamInfo<FrameCase>& info) {
                           std::string name = "scale" + std::to_string(int(info.param.scale * 100));
                           return name + (info.param.format == kBgrx ? "_bgrx" : "_rgba");
                         });

// A picture of thousands of shapes (a long pen trail) is drawn whole in tiles on several
// threads, or with one mask over the whole picture on one core (as in the page's
// single-thread module), leaving out the marks that later ones paint over: it must be the
// very picture that a frame brought up to date mark by mark holds, which never takes that
// way.
struct TrailCase {
  double scale;
  PixelFormat format;
  bool smooth;
  bool oneCore;
};

void PrintTo(const TrailCase& trail, std::ostream* out) {
  *out << "scale " << trail.scale << (trail.format == kBgrx ? " BGRX" : " RGBA")
       << (trail.smooth ? " smooth" : " hard") << (trail.oneCore ? " one core" : "");
}

// Keeps the calling thread to one of its cores while it lives, as a machine with one core.
class OnOneCore {
 public:
  explicit OnOneCore(bool wanted) {
    if (!wanted || sched_getaffinity(0, sizeof before_, &before_) != 0) return;
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
      if (!CPU_ISSET(cpu, &before_)) continue;
      CPU_SET(cpu, &one);
      break;
    }
    kept_ = sched_setaffinity(0, sizeof one, &one) == 0;
  }
  ~OnOneCore() {
    if (kept_) sched_setaffinity(0, sizeof before_, &before_);
  }
  bool kept() const { return kept_; }

 private:
  cpu_set_t before_{};
  bool kept_ = false;
};

class LongTrail : public ::testing::TestWithParam<TrailCase> {};

TEST_P(LongTrail, APictureDrawnWholeIsTheFrameDrawnMarkByMark) {
  const TrailCase trail = GetParam();
  const OnOneCore oneCore(trail.oneCore);
  ASSERT_EQ(oneCore.kept(), trail.oneCore) << "the test could not keep itself to one core";
  Screen screen;
  screen.setSmoothEdges(trail.smooth);
  Surface surface(trail.scale, trail.format);
  screen.text(1, 1, "　△ＡＢＣと△ＡＤＥは、", 7);
  screen.text(5, 19, "合同な三角形は", 7);
  screen.update(trail.scale, surface.picture());
  test::RandomDrawing drawing(unsigned(trail.scale * 100) + trail.smooth);
  for (int batch = 0; batch < 60; ++batch) {
    // Midway a patch painted over whole, so that later marks cover whole tiles there and
    // what lies under them is not even tested.
    for (int n = 0; batch == 30 && n < 70 * 45; ++n)
      screen.circle(float(n % 70) * 2, float(n / 70) * 2, 2.5f, 1 + n % 15);
    for (int i = 0; i < 60; ++i) {
      const int pick = drawing.uniform(0, 99);
      const float x = drawing.real(-10, 200), y = drawing.real(-10, 60);
      if (pick < 50) {
        const Primitive mark = drawing.penMark();
        screen.circle(mark.points[0].x, mark.points[0].y, mark.radius, mark.colour);
      } else if (pick < 75) {  // a dense trail over the text, piling up
        screen.circle(x, y, 2.5f, drawing.uniform(1, 15));
      } else if (pick < 94) {  // marks just alike, again and again (a pen over whole points)
        screen.circle(float(drawing.uniform(0, 30) * 2), float(drawing.uniform(0, 12) * 2), 2.5f,
                      drawing.uniform(1, 15));
      } else if (pick < 96) {
        screen.segment(x, y, drawing.real(-10, 650), drawing.real(-10, 410),
                       drawing.uniform(8, 15));
      } else if (pick < 97) {
        screen.polygon({{x, y}, {x + 40, y + 5}, {x + 10, y + 50}}, drawing.uniform(1, 15));
      } else if (pick < 98) {
        screen.graphicText(x, y, "ＡＢ", drawing.uniform(1, 15));
      } else if (pick < 99) {
        screen.box(x, y, x + drawing.real(1, 30), y + drawing.real(1, 30), drawing.uniform(0, 15));
      } else {
        screen.circle(x, y, drawing.real(5, 30), drawing.uniform(1, 15));
      }
    }
    screen.update(trail.scale, surface.picture());
  }
  ASSERT_GE(screen.displayListSize(), 2048u) << "the trail is too short to be drawn in tiles";
  const Image picture = test::composed(screen, trail.scale);
  int wrong = 0;
  for (int y = 0; y < surface.height(); ++y)
    for (int x = 0; x < surface.width(); ++x)
      wrong += surface.at(x, y) != surface.format().pack(test::pixel(picture, x, y));
  EXPECT_EQ(wrong, 0);
  // A lost frame drawn whole again takes the same way, into the surface's own format.
  Surface again(trail.scale, trail.format);
  screen.update(trail.scale, again.picture(), true);
  int different = 0;
  for (int y = 0; y < surface.height(); ++y)
    for (int x = 0; x < surface.width(); ++x) different += again.at(x, y) != surface.at(x, y);
  EXPECT_EQ(different, 0);
}

INSTANTIATE_TEST_SUITE_P(ScalesFormatsEdges, LongTrail,
                         ::testing::Values(TrailCase{1, PixelFormat::rgbaBytes(), true, false},
                                           TrailCase{2.5, kBgrx, true, false},
                                           TrailCase{1.37, kBgrx, false, false},
                                           TrailCase{0.25, PixelFormat::rgbaBytes(), true, false},
                                           TrailCase{1, PixelFormat::rgbaBytes(), true, true},
                                           TrailCase{2.5, kBgrx, true, true},
                                           TrailCase{1.37, kBgrx, false, true}),
                         [](const ::testing::TestParamInfo<TrailCase>& info) {
                           return "scale" + std::to_string(int(info.param.scale * 100)) +
                                  (info.param.format == kBgrx ? "_bgrx" : "_rgba") +
                                  (info.param.smooth ? "_smooth" : "_hard") +
                                  (info.param.oneCore ? "_one_core" : "");
                         });

// A circle that repeats one already flattened (past the display list's live part) drops it,
// as a copy in the live part is dropped: the list keeps one of them, and the frame, which
// held both, is drawn again there, so that it still holds the whole picture. Only the last
// earlier circle of the same geometry is dropped, and only when it has the same colour.
struct FlattenedCopyCase {
  const char* name;
  int between;  // drawn between the two: 0 nothing, 1 a mark of another colour over the
                // first one's edge, 2 a mark of the same geometry in another colour
  int colour;   // the repeat's
  bool dropped;
};

class FlattenedCopy : public ::testing::TestWithParam<FlattenedCopyCase> {};

TEST_P(FlattenedCopy, IsDroppedAndTheFrameStaysTheWholePicture) {
  const FlattenedCopyCase copy = GetParam();
  constexpr double kScale = 2;
  Screen screen;
  Surface surface(kScale, kBgrx);
  screen.text(1, 1, "　△ＡＢＣと△ＡＤＥは、", 7);
  screen.update(kScale, surface.picture());
  screen.circle(100, 20, 3, 9);
  // Enough marks elsewhere to flatten the first one and to draw the picture whole in tiles.
  for (int i = 0; i < 2500; ++i) {
    screen.circle(float(10 + (i % 300) * 2), float(200 + (i / 300) * 8), 3, 11);
    if (i % 100 == 0) screen.update(kScale, surface.picture());
  }
  ASSERT_GE(screen.displayListSize(), 2048u) << "too short to be drawn whole in tiles";
  ASSERT_GE(screen.flattenedCount(), 1024u) << "the first mark is not flattened";
  if (copy.between == 1) screen.circle(103, 21, 3, 12);
  if (copy.between == 2) screen.circle(100, 20, 3, 12);
  screen.update(kScale, surface.picture());
  const size_t before = screen.displayListSize();
  screen.circle(100, 20, 3, copy.colour);
  screen.update(kScale, surface.picture());
  EXPECT_EQ(screen.displayListSize(), before + (copy.dropped ? 0 : 1));
  const Image picture = test::composed(screen, kScale);
  int wrong = 0;
  for (int y = 0; y < surface.height(); ++y)
    for (int x = 0; x < surface.width(); ++x)
      wrong += surface.at(x, y) != surface.format().pack(test::pixel(picture, x, y));
  EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FlattenedCopy,
    ::testing::Values(FlattenedCopyCase{"same_colour", 0, 9, true},
                      FlattenedCopyCase{"another_colour_between", 1, 9, true},
                      FlattenedCopyCase{"repeat_in_another_colour", 0, 10, false},
                      FlattenedCopyCase{"a_copy_in_another_colour_between", 2, 9, false}),
    [](const ::testing::TestParamInfo<FlattenedCopyCase>& info) { return info.param.name; });

// The overlays stay where they are while the copy's proof lines turn (↑ ↓): from the
// second redraw on they are painted from their kept masks, and the frame must still be the
// picture a screen that never drew them before composes.
TEST(FrameUpdateWithOverlays, OverlaysFromTheirMasksAreThePictureComposedAfresh) {
  for (const double scale : {1.0, 2.43, 4.86}) {
    Screen screen;
    Image frame;
    screen.text(1, 1, "　△ＡＢＣと△ＡＤＥは、", 7);
    for (int step = 0; step < 5; ++step) {
      screen.box(0, 70, 639, 399, 0);
      screen.segment(150, 280, 350, 280, 15);
      screen.segment(350, 280, 250, 124, 15);
      screen.polygon({{150, 280}, {350, 280}, {395, 210}, {150, 280}}, 13);
      screen.polygon({{250, 124}, {350, 280}, {305, 350}, {250, 124}}, 11);
      const float turn = float(step) * 9;
      screen.segment(150, 280, 395 - turn, 210 + turn, 9);  // the copy, turned a step
      screen.segment(250, 124, 305 + turn, 350 - turn, 9);
      screen.graphicText(345, 285, "Ａ", 15);
      screen.update(scale, frame);
      Screen afresh;
      afresh.restore(*screen.content());
      EXPECT_EQ(frame.rgba, test::composed(afresh, scale).rgba) << "scale " << scale << ", step "
                                                                << step;
    }
  }
}

// The lesson's redraw after a key clears the whole figure area and draws the figure again:
// only the tiles where the frame held something are painted, and only they are shown anew.
TEST(FrameUpdateOfAClearedArea, OnlyWhereTheFrameHeldSomethingIsPaintedAndShown) {
  Screen screen;
  Image frame;
  screen.text(1, 1, "△ＡＢＣ", 7);
  screen.update(2, frame);
  const auto redraw = [&](float x) {
    screen.box(0, 70, 639, 399, 0);
    screen.segment(x, 100, x + 30, 140, 15);
  };
  redraw(40);
  screen.update(2, frame);
  // The first clearing over a frame drawn whole paints the whole area: the frame does not
  // know yet where it holds nothing.
  redraw(43);
  EXPECT_EQ(screen.update(2, frame), (PixelRect{0, 156, 1280, 890}));
  redraw(46);
  const PixelRect dirty = screen.dirtyRegion(2);
  const PixelRect changed = screen.update(2, frame);
  EXPECT_EQ(dirty, changed);
  EXPECT_EQ(frame.rgba, test::composed(screen, 2).rgba);
  // The old and the new line, x 86 to 152 and y 222 to 312 pixels, within their tiles.
  EXPECT_GE(changed.left, 0);
  EXPECT_GE(changed.top, 156);
  EXPECT_LE(changed.right, 256);
  EXPECT_LE(changed.bottom, 384);
}

// A turn of the lesson's figure: its area cleared and the figure drawn again with one part
// turned a step. The frame keeps the shapes it was drawn from, so only where the turned
// part lay and now lies differs: that is drawn, and reported, not the whole figure.
TEST(FrameUpdateOfAClearedArea, AFigureDrawnAgainDiffersOnlyWhereItsTurnedPartLies) {
  for (const double scale : {1.0, 2.0, 2.43}) {
    Screen screen;
    Surface surface(scale, kBgrx);
    screen.text(12, 23, "色変更＝４", 7);
    const auto redraw = [&](int step) {
      screen.box(0, 70, 639, 399, 0);
      screen.segment(100, 300, 300, 300, 15);  // the part that stays
      screen.segment(100, 300, 200, 140, 15);
      screen.segment(200, 140, 300, 300, 15);
      screen.polygon({{100, 300}, {200, 140}, {300, 300}}, 13);
      screen.graphicText(190, 115, "Ｂ", 15);
      const float x = 520 + 6 * float(step);  // the part that turns
      const float y = 180 + 5 * float(step);
      screen.segment(420, 300, x, y, 9);
      screen.segment(x, y, 600, 300, 15);
      screen.graphicText(x + 4, y - 24, "Ｅ", 15);
    };
    Image before;
    for (int step = 0; step < 6; ++step) {
      redraw(step);
      const PixelRect dirty = screen.dirtyRegion(scale);
      const PixelRect changed = screen.update(scale, surface.picture());
      EXPECT_EQ(dirty, changed) << scale << " " << step;
      expectFrameIsThePicture(screen, scale, surface, before, changed,
                              "turn " + std::to_string(step));
      before = test::composed(screen, scale);
      if (step < 2) continue;  // the first: drawn whole; the next: the box is new
      EXPECT_FALSE(changed.empty()) << scale << " " << step;
      // Right of the part that stays (x 300 and the smooth edge, a proof line's margin).
      EXPECT_GE(changed.left, int(410 * scale)) << scale << " " << step;
      EXPECT_LE(changed.bottom, int(310 * scale / kVerticalFactor) + 4) << scale << " " << step;
    }
  }
}

TEST(FrameUpdateAcrossScales, ANewScaleOrALostFrameIsDrawnWhole) {
  Screen screen;
  screen.text(1, 1, "△ＡＢＣ", 7);
  screen.circle(320, 200, 40, 9);
  Image frame;
  EXPECT_EQ(screen.update(2, frame), (PixelRect{0, 0, 1280, 890}));
  EXPECT_TRUE(screen.update(2, frame).empty());  // nothing changed
  EXPECT_TRUE(screen.dirtyRegion(2).empty());
  screen.circle(100, 100, 5, 11);
  EXPECT_EQ(screen.dirtyRegion(3), (PixelRect{0, 0, 1920, 1335}));  // another scale
  EXPECT_EQ(screen.update(3, frame), (PixelRect{0, 0, 1920, 1335}));
  EXPECT_EQ(frame.rgba, test::composed(screen, 3).rgba);

  // The frame's pixels were lost (an exposed window): drawn whole when asked.
  std::fill(frame.rgba.begin(), frame.rgba.end(), 0x77);
  const PixelBuffer buffer{frame.rgba.data(), frame.width, frame.height,
                           size_t(frame.width) * 4, PixelFormat::rgbaBytes()};
  EXPECT_EQ(screen.update(3, buffer, true), (PixelRect{0, 0, 1920, 1335}));
  EXPECT_EQ(frame.rgba, test::composed(screen, 3).rgba);

  // A buffer of the wrong size or an unsupported scale is left alone.
  const PixelBuffer small{frame.rgba.data(), 10, 10, 40, PixelFormat::rgbaBytes()};
  EXPECT_TRUE(screen.update(3, small).empty());
  Image untouched;
  EXPECT_TRUE(screen.update(20, untouched).empty());
  EXPECT_TRUE(untouched.rgba.empty());
}

TEST(FrameUpdateAcrossScales, ComposingAtAnotherScaleLeavesTheFrameUpToDate) {
  Screen screen;
  Image frame;
  screen.update(1.5, frame);
  screen.text(2, 2, "ＡＢ", 7);
  screen.circle(30, 40, 8, 9);
  const Image other = test::composed(screen, 2.2);  // a PNG written meanwhile
  EXPECT_EQ(other.width, Screen::imageWidth(2.2));
  screen.update(1.5, frame);
  EXPECT_EQ(frame.rgba, test::composed(screen, 1.5).rgba);
}

}  // namespace
}  // namespace zukei
