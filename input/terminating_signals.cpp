#include "terminating_signals.h"

namespace zukei {
namespace {

volatile std::sig_atomic_t deferredSignal = 0;

extern "C" void recordDeferredSignal(int signal) {
  if (deferredSignal == 0) deferredSignal = signal;
}

}  // namespace

std::vector<int> terminatingSignals() {
  std::vector<int> signals = {SIGHUP,  SIGINT,  SIGQUIT,   SIGPIPE, SIGALRM, SIGTERM,
                              SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ};
#ifdef SIGPOLL
  signals.push_back(SIGPOLL);
#endif
#ifdef SIGPWR
  signals.push_back(SIGPWR);
#endif
#ifdef SIGSTKFLT
  signals.push_back(SIGSTKFLT);
#endif
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) signals.push_back(signal);
  return signals;
}

DeferredSignals::DeferredSignals() {
  deferredSignal = 0;
  struct sigaction action {};
  action.sa_handler = recordDeferredSignal;
  sigfillset(&action.sa_mask);
  action.sa_flags = SA_RESTART;  // the guarded step goes on as if nothing came
  for (const int signal : terminatingSignals()) {
    struct sigaction previous {};
    if (sigaction(signal, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN) continue;
    if (sigaction(signal, &action, nullptr) == 0) previous_.emplace_back(signal, previous);
  }
}

DeferredSignals::~DeferredSignals() {
  for (const auto& [signal, previous] : previous_) sigaction(signal, &previous, nullptr);
  if (const int signal = deferredSignal; signal != 0) {
    deferredSignal = 0;
    std::raise(signal);
  }
}

}  // namespace zukei
