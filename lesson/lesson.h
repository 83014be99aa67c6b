// The lesson's entry: runs the whole lesson on a console.
#pragma once

#include "console.h"

namespace zukei {

// The module name the lesson registers, shown by the fatal-error report.
constexpr const char* kModuleName = "ZUKEI";

// Runs the lesson from its start-up until key "1" ends it through PsEND, and gives the exit
// status (the console's RunEnded and any fault pass through to the caller).
int runLesson(Console& console);

}  // namespace zukei
