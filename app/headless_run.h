// A headless run: the lesson on the headless console, keys from a script, the call log and
// the PNG written at the end.
#pragma once

#include <csignal>
#include <functional>
#include <ostream>

#include "console.h"
#include "options.h"

namespace zukei {

using LessonFunction = std::function<int(Console&)>;

// Runs lesson headless as options say and gives the exit status: the lesson's own when it
// ends through PsEND, the RunEnded status when the script runs out, 1 after a fault (the
// fatal-error text goes to err, the call log so far is kept), 2 when the script or an
// output file is bad (nothing is run or nothing is left behind). While *stop holds a
// signal number the run stops, leaves no output file and gives 128 + that number.
int runHeadless(const Options& options, const LessonFunction& lesson, std::ostream& err,
                const volatile std::sig_atomic_t* stop = nullptr);

// Makes SIGINT and SIGTERM stop a headless run: gives the flag for runHeadless. A second
// signal ends the process at once.
const volatile std::sig_atomic_t* catchStopSignals();

}  // namespace zukei
