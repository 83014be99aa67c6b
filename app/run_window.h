// Runs the lesson in a window; gives the exit status.
#pragma once

#include "options.h"

namespace zukei {

int runWindow(const Options& options);

}  // namespace zukei
