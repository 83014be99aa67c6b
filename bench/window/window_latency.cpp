// Runs the lesson in its window like zukei does, and on the way out prints what a teacher
// would feel: the time from start to the first frame, and from each key's arrival (typed, or
// pressed on the key bar) to the frame that shows it. Driven by measure.sh under Xvfb.
//   zukei_window_latency [--fullscreen] [--key-bar]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "lesson.h"
#include "window_session.h"

namespace {

using Clock = std::chrono::steady_clock;

class LatencyObserver : public zukei::WindowObserver {
 public:
  explicit LatencyObserver(Clock::time_point start) : start_(start) {}

  void keyArrived() override {
    if (!waiting_) keyTime_ = Clock::now();
    waiting_ = true;
  }
  // A press on the key bar becomes a key in the runtime, past the window's events.
  void pointerPressed() override { keyArrived(); }
  void framePresented() override {
    const Clock::time_point now = Clock::now();
    if (!firstFrame_) firstFrame_ = ms(now - start_);
    if (waiting_) latencies_.push_back(ms(now - keyTime_));
    waiting_ = false;
  }

  void print() const {
    std::printf("first_frame_ms %.1f\n", firstFrame_);
    if (latencies_.empty()) return;
    std::vector<double> sorted = latencies_;
    std::sort(sorted.begin(), sorted.end());
    std::printf("key_to_frame_ms median %.2f p95 %.2f worst %.2f keys %zu\n",
                sorted[sorted.size() / 2], sorted[sorted.size() * 95 / 100], sorted.back(),
                sorted.size());
  }

 private:
  static double ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
  }
  Clock::time_point start_;
  Clock::time_point keyTime_;
  bool waiting_ = false;
  double firstFrame_ = 0;
  std::vector<double> latencies_;
};

}  // namespace

int main(int argc, char** argv) {
  const Clock::time_point start = Clock::now();
  zukei::WindowSettings settings;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--fullscreen") settings.fullscreen = true;
    if (std::string(argv[i]) == "--key-bar") settings.keyBar = true;
  }
  LatencyObserver observer(start);
  const int status = zukei::runInWindow(settings, [&](zukei::Console& console) {
    static_cast<zukei::WindowConsole&>(console).setObserver(&observer);
    return zukei::runLesson(console);
  });
  observer.print();
  return status;
}
