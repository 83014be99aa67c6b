// Compiled as a lesson source: what the lesson may include builds.
#include "console.h"
#include "lesson.h"

int zukeiIsolationProbe() { return zukei::kModuleName[0]; }
