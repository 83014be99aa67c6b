/*
 * Carries the display options over into window settings and runs the lesson under them, returning
 * the window session's status.
 */
#include "run_window.h"

#include "lesson.h"
#include "window_session.h"

namespace zukei {

int runWindow(const Options& options) {
  WindowSettings settings;
  settings.scale = options.scale;
  settings.fullscreen = options.fullscreen;
  settings.keyBar = options.keyBar;
  settings.keyBarPlace = keyBarPlaceNamed(options.keyBarSide);
  return runInWindow(settings, runLesson);
}

}  // namespace zukei
