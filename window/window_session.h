// One run of a lesson in a window, from opening the window to the exit status.
#pragma once

#include <functional>

#include "console.h"
#include "run_guard.h"
#include "window_console.h"

namespace zukei {

// Opens the window and runs the lesson in it. Gives the lesson's status; 0 when the window
// is closed or SIGTERM arrives; 1 after a fault (the fatal-error box, and the same line on
// standard error) and when no window can be opened (one line on standard error).
int runInWindow(const WindowSettings& settings, const LessonEntry& lesson);

}  // namespace zukei
