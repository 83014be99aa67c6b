/*
 * Opens the window console, runs the lesson on it and turns the outcome into an exit status. A
 * window that cannot open is reported on stderr alone; a later fault goes to stderr and to the
 * console.
 */
#include "window_session.h"

#include <cstdio>
#include <exception>
#include <optional>
#include <string>

namespace zukei {
namespace {

void reportFault(WindowConsole& console, const char* detail) {
  std::string text = console.fatalErrorText();
  std::string line = text;
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  std::fprintf(stderr, "zukei: %s%s%s\n", line.c_str(), detail ? ": " : "", detail ? detail : "");
  console.showFatalError(text);
}

}  // namespace

int runInWindow(const WindowSettings& settings, const LessonEntry& lesson) {
  // Declared outside the try blocks, so the console still exists when a handler shows a fault on
  // it.
  std::optional<WindowConsole> console;
  try {
    console.emplace(settings);
  } catch (const WindowUnavailable& e) {
    std::fprintf(stderr, "zukei: %s; use --headless to run without a window\n", e.what());
    return 1;
  }
  try {
    return lesson(*console);
  } catch (const RunEnded& ended) {
    return ended.status;
  } catch (const std::exception& e) {
    reportFault(*console, e.what());
  } catch (...) {
    reportFault(*console, nullptr);
  }
  return 1;
}

}  // namespace zukei
