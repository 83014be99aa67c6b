// Compiled as a lesson source: screen.h is not the lesson's to include, so this must not build.
#include "screen.h"

int zukeiIsolationProbe() { return 0; }
