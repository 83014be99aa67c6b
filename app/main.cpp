#include <exception>
#include <iostream>

#include "lesson.h"
#include "lesson_runner.h"
#include "zukei_main.h"
#if ZUKEI_HAVE_WINDOW
#include "run_window.h"
#endif

int main(int argc, char** argv) {
  zukei::Program program;
  program.lesson = zukei::runLesson;
  program.recordedLesson = zukei::runLessonResumable;
#if ZUKEI_HAVE_WINDOW
  program.window = [](const zukei::Options& options) { return zukei::runWindow(options); };
#endif
  program.catchSignals = true;
  try {
    return zukei::zukeiMain({argv + 1, argv + argc}, program, std::cout, std::cerr);
  } catch (const std::exception& e) {
    // Outside the lesson (e.g. no memory for the picture): the run's own faults are
    // reported by the console.
    std::cerr << "zukei: " << e.what() << '\n';
    return 1;
  }
}
