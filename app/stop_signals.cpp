/*
 * A single process-wide flag joins the parts: the handler writes it, and the run polls it through
 * the pointer catchStopSignals() returns.
 */
#include "stop_signals.h"

#include <pthread.h>

#include "terminating_signals.h"

namespace zukei {
namespace {

volatile std::sig_atomic_t stopSignal = 0;

extern "C" void onStopSignal(int signal) {
  if (stopSignal == 0) stopSignal = signal;
}

}  // namespace

StopFlag catchStopSignals() {
  struct sigaction action {};
  action.sa_handler = onStopSignal;
  // With everything masked, no second signal can interrupt the handler on its thread between its
  // test and its store.
  sigfillset(&action.sa_mask);
  // No SA_RESTART: a blocking call returns EINTR and the run looks at the flag.
  action.sa_flags = 0;
  for (const int signal : terminatingSignals()) {
    struct sigaction previous {};
    if (sigaction(signal, nullptr, &previous) != 0) continue;
    if (previous.sa_handler == SIG_IGN) continue;
    sigaction(signal, &action, nullptr);
  }
  return &stopSignal;
}

HeldSignals::HeldSignals() {
  sigset_t all;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &previous_);
}

// Restoring the saved mask, not unblocking everything, lets holds nest.
HeldSignals::~HeldSignals() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

}  // namespace zukei
