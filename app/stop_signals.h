// The signals that stop a headless run. Every signal whose default action would end the
// process (HUP, INT, QUIT, PIPE, ALRM, TERM, USR1, USR2, the timers and limits, the
// real-time signals) only records itself, so the run stops at its next step and removes
// its temporary files; a second one changes nothing. A signal ignored when zukei started
// stays ignored (nohup's HUP, a background job's INT). Faults (SEGV and the like) keep
// their default action.
#pragma once

#include <csignal>

#include "interruptible_io.h"

namespace zukei {

// Installs the handlers; gives the flag that holds the first signal's number.
StopFlag catchStopSignals();

// Holds every signal back while it lives, so that a check of the flag and what follows it
// are one step: the outputs are put in place all together or, after a signal, not at all.
class HeldSignals {
 public:
  HeldSignals();
  ~HeldSignals();
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;

 private:
  sigset_t previous_;
};

}  // namespace zukei
