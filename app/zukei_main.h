// zukei's main(), with the lesson and the window passed in so tests can run it in-process.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "headless_run.h"
#include "options.h"

namespace zukei {

struct Program {
  LessonEntry lesson;
  // Runs the window; empty when the window console is not built.
  std::function<int(const Options&)> window;
  // Let the terminating signals stop a headless run cleanly (off in tests).
  bool catchSignals = false;
};

// args: the arguments after the program name. Gives the exit status.
int zukeiMain(const std::vector<std::string>& args, const Program& program, std::ostream& out,
              std::ostream& err);

}  // namespace zukei
