// Composing one frame of the screen model: the first problem's screen (about 20 segments,
// 7 labels, 6 text lines) at the scales the consoles use, from scratch (as after a window
// resize) and as a console's frame brought up to date (after a key: the figure area cleared
// and the figure drawn again; after a pen mark; with nothing new). Scale 4.86 is a 4K
// screen's height; "after a trail" is from scratch with 10^5 flattened pen marks over the
// problem text, which a resize draws again from their record.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "screen.h"

namespace {

using zukei::Screen;

void printText(Screen& screen) {
  screen.text(1, 1, "　△ＡＢＣと△ＡＤＥは、大きさの決まった正三角形とする。また、点ＣとＥ，", 7);
  screen.text(1, 2, "ＢとＤを結び、△ＡＤＥを点Ａを中心に回転していく図形を考える時、", 7);
  screen.text(1, 3, "ＢＤ＝ＣＥであることを証明しなさい。  （終了＝１，助言＝３，復帰＝９）", 7);
  screen.text(1, 4, "←→キーで△ＡＤＥが回転する。  Ｄキーで△ＡＤＥを表示する。", 7);
  screen.text(5, 19, "合同な三角形は どの三角形 と どの三角形 ですか？", 7);
  screen.text(12, 23, "色変更＝４　大きく＝５　小さく＝６", 7);
}

void drawFigure(Screen& screen, double turnDegrees, bool overlays = false) {
  constexpr double kRadian = 0.017453292222222222;
  const float ax = 350, ay = 280, cx = 150, cy = 280, bx = 250, by = 124.288635f;
  const auto at = [&](double length, double degrees, float& x, float& y) {
    x = float(ax + length * std::cos(degrees * kRadian));
    y = float(ay - 0.899 * length * std::sin(degrees * kRadian));
  };
  float dx, dy, ex, ey;
  at(90, 60 - turnDegrees, dx, dy);
  at(90, 120 - turnDegrees, ex, ey);
  screen.box(0, 70, 639, 399, 0);
  const float points[][4] = {{ax, ay, cx, cy}, {cx, cy, bx, by}, {bx, by, ax, ay},
                             {ax, ay, ex, ey}, {ax, ay, dx, dy}, {ex, ey, dx, dy}};
  for (const auto& p : points) screen.segment(p[0], p[1], p[2], p[3], 15);
  screen.segment(cx, cy, ex, ey, 9);
  screen.segment(bx, by, dx, dy, 9);
  // The turned copy and a marker trail make up the rest of the ~20 segments.
  for (int i = 0; i < 12; ++i) {
    float x1, y1, x2, y2;
    at(200 - i * 8, 180 + i * 5, x1, y1);
    at(90 + i * 3, 120 + i * 5, x2, y2);
    screen.segment(x1, y1, x2, y2, 9);
  }
  const char* labels[] = {"Ａ", "Ｂ", "Ｃ", "Ｄ", "Ｅ", "Ｆ", "Ｇ"};
  const float places[][2] = {{ax, ay + 10},      {bx + 10, by - 20}, {cx, cy - 20}, {dx, dy + 10},
                             {ex + 10, ey - 20}, {500, 300},         {520, 200}};
  for (int i = 0; i < 7; ++i) screen.graphicText(places[i][0], places[i][1], labels[i], 15);
  if (overlays) {  // "a" and "s": triangles CAE and BAD, translucent
    screen.polygon({{cx, cy}, {ax, ay}, {ex, ey}, {cx, cy}}, 13);
    screen.polygon({{bx, by}, {ax, ay}, {dx, dy}, {bx, by}}, 11);
  }
}

// Every compose rasterizes the whole plane again: the scale alternates by a hair, as a
// window being resized does.
void BM_ComposeFromScratch(benchmark::State& state) {
  const double scale = double(state.range(0));
  Screen screen;
  printText(screen);
  drawFigure(screen, 0);
  zukei::Image image;
  bool nudge = false;
  for (auto _ : state) {
    screen.compose(nudge ? scale * (1 + 1e-12) : scale, image);
    nudge = !nudge;
    benchmark::DoNotOptimize(image.rgba.data());
  }
  state.counters["pixels"] = double(image.width) * image.height;
}

// Scales are given in hundredths.
double scaleOf(const benchmark::State& state) { return double(state.range(0)) / 100; }

// The lesson's first picture, and a console's frame of it at the scale.
void showFigure(Screen& screen, double scale, zukei::Image& frame, bool overlays = false) {
  printText(screen);
  drawFigure(screen, 0, overlays);
  screen.update(scale, frame);
}

// A key's redraw: the text printed again (no change), the figure area cleared, the figure
// drawn turned by a step, and the console's frame brought up to date.
void BM_FrameAfterRedraw(benchmark::State& state) {
  const double scale = scaleOf(state);
  Screen screen;
  zukei::Image frame;
  showFigure(screen, scale, frame);
  int step = 0;
  for (auto _ : state) {
    printText(screen);
    drawFigure(screen, 3 * (++step % 120));
    benchmark::DoNotOptimize(screen.update(scale, frame));
  }
  state.counters["list"] = double(screen.displayListSize());
}

// The same redraws of two screens in turn, each with its frame at the scale; the iteration
// time is the second's, and the counter "ratio" its time over the first's in the same run.
void redrawSideBySide(benchmark::State& state, Screen& first, bool firstOverlays, Screen& second,
                      bool secondOverlays) {
  using Clock = std::chrono::steady_clock;
  const double scale = scaleOf(state);
  zukei::Image firstFrame, secondFrame;
  showFigure(first, scale, firstFrame, firstOverlays);
  showFigure(second, scale, secondFrame, secondOverlays);
  double firstSeconds = 0, secondSeconds = 0;
  int step = 0;
  for (auto _ : state) {
    const double turn = 3 * (++step % 120);
    const auto start = Clock::now();
    printText(first);
    drawFigure(first, turn, firstOverlays);
    benchmark::DoNotOptimize(first.update(scale, firstFrame));
    const auto between = Clock::now();
    printText(second);
    drawFigure(second, turn, secondOverlays);
    benchmark::DoNotOptimize(second.update(scale, secondFrame));
    const auto end = Clock::now();
    firstSeconds += std::chrono::duration<double>(between - start).count();
    const double seconds = std::chrono::duration<double>(end - between).count();
    secondSeconds += seconds;
    state.SetIterationTime(seconds);
  }
  state.counters["ratio"] = firstSeconds > 0 ? secondSeconds / firstSeconds : 0;
}

// The redraw with both overlays on beside the redraw without them.
void BM_FrameAfterRedrawWithOverlays(benchmark::State& state) {
  Screen plain, overlaid;
  redrawSideBySide(state, plain, false, overlaid, true);
}

// What smooth edges cost: the redraw with smooth edges beside the same with hard ones
// (range(1): with both overlays on).
void BM_FrameAfterRedrawSmoothBesideHard(benchmark::State& state) {
  Screen hard, smooth;
  hard.setSmoothEdges(false);
  const bool overlays = state.range(1) != 0;
  redrawSideBySide(state, hard, overlays, smooth, overlays);
}

// The redraw beside the cheapest thing a frame could do: filling the whole frame with one
// colour (a memset and nothing drawn). The counter "ratio" is the redraw's time over the
// fill's, measured in turn in the same run.
void BM_FrameAfterRedrawBesideFill(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const double scale = scaleOf(state);
  Screen screen;
  zukei::Image frame;
  showFigure(screen, scale, frame);
  std::vector<uint8_t> filled(frame.rgba.size());
  double redrawSeconds = 0, fillSeconds = 0;
  int step = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    printText(screen);
    drawFigure(screen, 3 * (++step % 120));
    benchmark::DoNotOptimize(screen.update(scale, frame));
    const auto between = Clock::now();
    std::fill(filled.begin(), filled.end(), uint8_t(step));
    benchmark::DoNotOptimize(filled.data());
    const auto end = Clock::now();
    const double seconds = std::chrono::duration<double>(between - start).count();
    redrawSeconds += seconds;
    fillSeconds += std::chrono::duration<double>(end - between).count();
    state.SetIterationTime(seconds);
  }
  state.counters["ratio"] = fillSeconds > 0 ? redrawSeconds / fillSeconds : 0;
}

// One pen mark in the figure area, and the frame brought up to date.
void BM_FrameAfterPenMark(benchmark::State& state) {
  const double scale = scaleOf(state);
  Screen screen;
  zukei::Image frame;
  showFigure(screen, scale, frame);
  int step = 0;
  for (auto _ : state) {
    ++step;
    screen.circle(float(100 + step % 400), float(100 + (step / 400) % 250), 3, 9);
    benchmark::DoNotOptimize(screen.update(scale, frame));
  }
}

// Nothing new since the last frame.
void BM_FrameUnchanged(benchmark::State& state) {
  const double scale = scaleOf(state);
  Screen screen;
  zukei::Image frame;
  showFigure(screen, scale, frame);
  for (auto _ : state) {
    printText(screen);
    benchmark::DoNotOptimize(screen.update(scale, frame));
  }
}

// A resize after a long pen trail over the problem text: every flattened mark is drawn
// again from its record (range(1): marks). With range(2) 1, the pen's own marks of the
// page's resize benchmark (resize_side_by_side.mjs): whole pointer positions in display
// units, 0.899 of y the world y, radius 3, one colour.
void BM_ComposeFromScratchAfterTrail(benchmark::State& state) {
  const double scale = scaleOf(state);
  const bool pen = state.range(2) != 0;
  Screen screen;
  printText(screen);
  for (int i = 0; i < state.range(1); ++i) {
    const double t = i * 0.05;
    if (pen) {
      const int x = 20 + int(600 * (0.5 + 0.5 * std::sin(t * 0.37)));
      const int y = 6 + int(60 * (0.5 + 0.5 * std::sin(t * 1.3)));
      screen.circle(float(x), float(y * double(0.899f)), 3, 9);
      continue;
    }
    screen.circle(float(20 + 600 * (0.5 + 0.5 * std::sin(t * 0.37))),
                  float(5 + 54 * (0.5 + 0.5 * std::sin(t * 1.3))), 3, 9 + i % 3);
  }
  drawFigure(screen, 0);
  zukei::Image image;
  bool nudge = false;
  for (auto _ : state) {
    screen.compose(nudge ? scale * (1 + 1e-12) : scale, image);
    nudge = !nudge;
    benchmark::DoNotOptimize(image.rgba.data());
  }
  state.counters["list"] = double(screen.displayListSize());
  state.counters["flattened"] = double(screen.flattenedCount());
}

BENCHMARK(BM_ComposeFromScratch)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameAfterRedraw)
    ->Arg(100)->Arg(200)->Arg(300)->Arg(243)->Arg(486)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameAfterRedrawWithOverlays)
    ->Arg(100)->Arg(200)->Arg(300)->Arg(243)->Arg(486)->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameAfterRedrawBesideFill)
    ->Arg(243)->Arg(486)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameAfterRedrawSmoothBesideHard)
    ->Args({147, 0})->Args({147, 1})->Args({300, 0})->Args({300, 1})->Args({486, 0})
    ->Args({486, 1})->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameAfterPenMark)->Arg(243)->Arg(486)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameUnchanged)->Arg(243)->Arg(486)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ComposeFromScratchAfterTrail)
    ->Args({300, 0, 0})->Args({300, 100000, 0})->Args({243, 100000, 0})->Args({486, 100000, 0})
    ->Args({219, 100000, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
