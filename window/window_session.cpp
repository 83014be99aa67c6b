/*
 * Opens the console, then runs the lesson under a guard that gives the exit status; a fault goes
 * to standard error first and then to the console's box.
 */
#include "window_session.h"

#include <cstdio>
#include <optional>
#include <string>

#include "fatal_error.h"
#include "run_guard.h"

namespace zukei {
namespace {

void reportFault(WindowConsole& console, const char* detail) {
  const std::string text = console.fatalErrorText();
  std::fprintf(stderr, "zukei: %s%s%s\n", fatalErrorLine(text).c_str(), detail ? ": " : "",
               detail ? detail : "");
  console.showFatalError(text);
}

}  // namespace

int runInWindow(const WindowSettings& settings, const LessonEntry& lesson) {
  // Declared outside the try block so that it outlives it: the catch covers only the opening, and
  // the lesson runs after it.
  std::optional<WindowConsole> console;
  try {
    console.emplace(settings);
  } catch (const WindowUnavailable& e) {
    std::fprintf(stderr, "zukei: %s; use --headless to run without a window\n", e.what());
    return 1;
  }
  return runGuarded([&] { return lesson(*console); },
                    [&](const char* detail) { reportFault(*console, detail); });
}

}  // namespace zukei
