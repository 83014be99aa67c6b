// Composing one frame of the screen model: the first problem's screen (about 20 segments,
// 7 labels, 6 text lines) at the scales the consoles use, from scratch (as after a window
// resize) and incrementally (as after a key: the figure area cleared and the figure drawn
// again over the cached plane).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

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

// A key's redraw: the text printed again (no change), the figure area cleared, the figure
// drawn turned by a step, and the frame composed over the cached plane.
void BM_ComposeAfterRedraw(benchmark::State& state) {
  const double scale = double(state.range(0));
  Screen screen;
  printText(screen);
  drawFigure(screen, 0);
  zukei::Image image;
  screen.compose(scale, image);
  int step = 0;
  for (auto _ : state) {
    printText(screen);
    drawFigure(screen, 3 * (++step % 120));
    screen.compose(scale, image);
    benchmark::DoNotOptimize(image.rgba.data());
  }
  state.counters["list"] = double(screen.displayListSize());
}

// The same redraw with both overlays on, timed beside the redraw without them in the same
// run: the counter "ratio" is the time with overlays over the time without.
void BM_ComposeAfterRedrawWithOverlays(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const double scale = double(state.range(0));
  Screen plain, overlaid;
  zukei::Image image;
  for (Screen* screen : {&plain, &overlaid}) {
    printText(*screen);
    drawFigure(*screen, 0, screen == &overlaid);
    screen->compose(scale, image);
  }
  double plainSeconds = 0, overlaidSeconds = 0;
  int step = 0;
  for (auto _ : state) {
    const double turn = 3 * (++step % 120);
    const auto start = Clock::now();
    printText(plain);
    drawFigure(plain, turn);
    plain.compose(scale, image);
    const auto between = Clock::now();
    printText(overlaid);
    drawFigure(overlaid, turn, true);
    overlaid.compose(scale, image);
    const auto end = Clock::now();
    benchmark::DoNotOptimize(image.rgba.data());
    plainSeconds += std::chrono::duration<double>(between - start).count();
    const double seconds = std::chrono::duration<double>(end - between).count();
    overlaidSeconds += seconds;
    state.SetIterationTime(seconds);
  }
  state.counters["ratio"] = plainSeconds > 0 ? overlaidSeconds / plainSeconds : 0;
}

// Nothing new since the last frame: the cost of copying the plane and laying the text on.
void BM_ComposeUnchanged(benchmark::State& state) {
  const double scale = double(state.range(0));
  Screen screen;
  printText(screen);
  drawFigure(screen, 0);
  zukei::Image image;
  screen.compose(scale, image);
  for (auto _ : state) {
    screen.compose(scale, image);
    benchmark::DoNotOptimize(image.rgba.data());
  }
}

BENCHMARK(BM_ComposeFromScratch)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComposeAfterRedraw)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComposeAfterRedrawWithOverlays)
    ->Arg(1)->Arg(2)->Arg(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComposeUnchanged)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
