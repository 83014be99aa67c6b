/*
 * Parses the arguments, then takes the first mode that applies: help, headless run or window. Bad
 * arguments and an absent window give status 2.
 */
#include "zukei_main.h"

#include "command_line.h"
#include "printable_text.h"

namespace zukei {

int zukeiMain(const std::vector<std::string>& args, const Program& program, std::ostream& out,
              std::ostream& err) {
  Options options;
  std::string error;
  if (!parseCommandLine(args, options, error)) {
    err << "zukei: " << printableText(error) << '\n';
    return 2;
  }
  if (options.help) {
    out << helpText();
    return 0;
  }
  if (options.headless) {
    // A null flag means no handlers were installed, so signals keep the process's existing
    // dispositions.
    const StopFlag stop = program.catchSignals ? catchStopSignals() : nullptr;
    if (program.recordedLesson) return runHeadless(options, program.recordedLesson, err, stop);
    return runHeadless(options, program.lesson, err, stop);
  }
  // Calling an empty std::function would throw std::bad_function_call.
  if (!program.window) {
    err << "zukei: the window console is not built; use --headless --keys SCRIPT\n";
    return 2;
  }
  return program.window(options);
}

}  // namespace zukei
