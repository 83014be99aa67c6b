// Compiled as a lesson source: SDL.h is not the lesson's to include, so this must not build.
#include "SDL.h"

int zukeiIsolationProbe() { return 0; }
