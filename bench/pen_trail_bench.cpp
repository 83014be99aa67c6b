// What a long pen trail costs the lesson, headless (no pictures composed):
//   - a trail of 10^3, 10^4 and 10^5 pen circles, per circle, beside as many turning keys
//     (each a whole redraw of the figure), and the ratio of the longest trail's cost per
//     circle to the shortest's (1 when the cost does not grow with the trail);
//   - an arrow key after a 10^5-circle trail over the problem text, which no redraw clears,
//     beside an arrow key with no trail, and their ratio.
// Usage: zukei_bench_pen_trail [longest]   (default 100000)
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "headless_console.h"
#include "key_script.h"
#include "lesson.h"

namespace zukei {
namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// A trail that wanders over the whole figure area, or over the problem text above it
// (pointer y in display units: up to 66, world y up to 59).
std::string trailScript(int circles, bool overText) {
  std::string script = "press\n";
  for (int i = 0; i < circles; ++i) {
    const double t = i * 0.05;
    const int x = 20 + int(600 * (0.5 + 0.5 * std::sin(t * 0.37)));
    const int y = overText ? 6 + int(60 * (0.5 + 0.5 * std::sin(t * 1.3)))
                           : 90 + int(330 * (0.5 + 0.5 * std::sin(t * 1.3)));
    script += "move " + std::to_string(x) + " " + std::to_string(y) + " none\n";
  }
  return script + "release\n";
}

KeyScript parse(const std::string& text) {
  KeyScript script;
  std::string error;
  if (!parseKeyScript(text, "bench.keys", script, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    std::exit(1);
  }
  return script;
}

// The lesson's run time over the whole script, the script's end ending it.
double runTime(const KeyScript& script) {
  HeadlessConsole console(script);
  const Clock::time_point start = Clock::now();
  try {
    runLesson(console);
  } catch (const RunEnded&) {
  }
  return seconds(Clock::now() - start);
}

// Times each arrow key's pass: from the key handed to the lesson to its next look at the
// keyboard, which is the redraw the key caused.
class ArrowTimer : public HeadlessConsole {
 public:
  using HeadlessConsole::HeadlessConsole;
  std::string PfINKEY24(int32_t w1) override {
    const Clock::time_point now = Clock::now();
    if (timing_) times.push_back(seconds(now - handed_));
    std::string key = HeadlessConsole::PfINKEY24(w1);
    timing_ = key == "\x1c" || key == "\x1d";
    handed_ = Clock::now();
    return key;
  }
  std::vector<double> times;

 private:
  bool timing_ = false;
  Clock::time_point handed_;
};

double medianArrowTime(const std::string& before, int keys) {
  std::string text = before;
  for (int i = 0; i < keys; ++i) text += i % 2 ? "left\n" : "right\n";
  ArrowTimer console(parse(text));
  try {
    runLesson(console);
  } catch (const RunEnded&) {
  }
  std::vector<double> times = console.times;
  std::sort(times.begin(), times.end());
  return times.empty() ? 0 : times[times.size() / 2];
}

}  // namespace
}  // namespace zukei

int main(int argc, char** argv) {
  using namespace zukei;
  const int longest = argc > 1 ? std::max(1000, std::atoi(argv[1])) : 100000;
  std::printf("%-34s %12s %16s\n", "headless run", "total", "per item");
  double shortest = 0, longestCost = 0;
  for (int n = 1000; n <= longest; n *= 10) {
    const double trail = runTime(parse(trailScript(n, false)));
    std::string turns;
    for (int i = 0; i < n; ++i) turns += i % 2 ? "left\n" : "right\n";
    const double keys = runTime(parse(turns));
    std::printf("%-34s %10.3f s %13.2f us\n", (std::to_string(n) + " pen circles").c_str(), trail,
                trail / n * 1e6);
    std::printf("%-34s %10.3f s %13.2f us\n", (std::to_string(n) + " turning keys").c_str(), keys,
                keys / n * 1e6);
    if (n == 1000) shortest = trail / n;
    longestCost = trail / n;
  }
  std::printf("cost per circle, longest / shortest trail: %.2f\n", longestCost / shortest);

  const double alone = medianArrowTime("", 2001);
  const double afterTrail = medianArrowTime(trailScript(longest, true), 2001);
  std::printf("arrow key, no trail:             %10.2f us (median of 2000)\n", alone * 1e6);
  std::printf("arrow key after %d circles over the text: %.2f us\n", longest, afterTrail * 1e6);
  std::printf("arrow key, after the trail / no trail: %.2f\n", afterTrail / alone);
  return 0;
}
