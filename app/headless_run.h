// A headless run: the lesson on the headless console, keys from a script, the call log and
// the PNG written at the end.
#pragma once

#include <functional>
#include <ostream>

#include "console.h"
#include "run_guard.h"
#include "options.h"
#include "stop_signals.h"

namespace zukei {

// Runs lesson headless as options say and gives the exit status: the lesson's own when it
// ends through PsEND, the RunEnded status when the script runs out, 1 after a fault (the
// fatal-error text goes to err, the call log so far is kept), 2 when the script or an
// output is bad (nothing is run, nothing is left behind and no file is changed).
// The outputs are put in place together when both are complete, or neither is. While
// *stop holds a signal number the run stops, puts no output in place and gives
// 128 + that number; a signal wins until the outputs are in place.
int runHeadless(const Options& options, const LessonEntry& lesson, std::ostream& err,
                StopFlag stop = nullptr);

}  // namespace zukei
