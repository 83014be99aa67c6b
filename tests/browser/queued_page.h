// A fake page for the browser console's tests: its events queued beforehand; when it has
// nothing more, the run ends.
#pragma once

#include <deque>
#include <string>

#include "browser_console.h"

namespace zukei {

class QueuedPage : public Page {
 public:
  std::deque<PageEvent> queue;
  bool takeEvent(PageEvent& event) override {
    if (queue.empty()) return false;
    event = queue.front();
    queue.pop_front();
    return true;
  }
  void waitForEvent(int) override {
    if (queue.empty()) throw RunEnded{0};
  }
  void yieldBriefly() override {}
  double now() override { return 0; }
  double displayScale() override { return 1; }
  void show(const Image&) override {}
  void showTextRow(int, const std::string&) override {}
};

}  // namespace zukei
