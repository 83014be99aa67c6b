// Compiled as a lesson source: input_queue.h is not the lesson's to include, so this must not build.
#include "input_queue.h"

int zukeiIsolationProbe() { return 0; }
