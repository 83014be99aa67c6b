// How a run of the lesson ends, turned into an exit status, for every console alike.
#pragma once

#include <functional>

namespace zukei {

class Console;

// The lesson as a front end runs it: on a console, giving its exit status.
using LessonEntry = std::function<int(Console&)>;

// Runs the lesson and gives: its own status when it ends by itself; the status a RunEnded
// carries when the run is ended from outside (the script ran out, the window was closed);
// 1 after a fault, which onFault reports first (detail: the exception's text, or null when
// it carried none).
int runGuarded(const std::function<int()>& run,
               const std::function<void(const char* detail)>& onFault);

}  // namespace zukei
