// The signals whose default action ends the process, less the program's own faults (SEGV and
// the like), and a way to hold them off for a step that must not be cut short.
#pragma once

#include <csignal>
#include <utility>
#include <vector>

namespace zukei {

// HUP, INT, QUIT, PIPE, ALRM, TERM, USR1, USR2, the timers and limits, the real-time signals.
std::vector<int> terminatingSignals();

// While it lives, a terminating signal only records itself (one ignored stays ignored), so
// that the short step it guards ends by itself, whole or cleaned up. When it goes, the
// former handlers come back and the first signal that came is raised again, to do what it
// would have done: end the process, or reach the handler that was there before (a
// window's quit).
class DeferredSignals {
 public:
  DeferredSignals();
  ~DeferredSignals();
  DeferredSignals(const DeferredSignals&) = delete;
  DeferredSignals& operator=(const DeferredSignals&) = delete;

 private:
  std::vector<std::pair<int, struct sigaction>> previous_;
};

}  // namespace zukei
