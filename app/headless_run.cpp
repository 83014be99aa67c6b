#include "headless_run.h"

#include <cstdio>
#include <fstream>
#include <optional>
#include <string>

#include "call_log.h"
#include "headless_console.h"
#include "key_script.h"
#include "output_file.h"
#include "png_writer.h"
#include "run_guard.h"

namespace zukei {
namespace {

constexpr int kBadInput = 2;
constexpr int kFault = 1;
constexpr double kDefaultScale = 1;

volatile std::sig_atomic_t stopSignal = 0;

extern "C" void onStopSignal(int signal) { stopSignal = signal; }

int fail(std::ostream& err, const std::string& message) {
  err << "zukei: " << message << '\n';
  return kBadInput;
}

// The outputs of one run, created before it starts.
struct Outputs {
  OutputFile log;
  OutputFile png;  // a placeholder until the end: writePng writes the picture itself
  std::ofstream logStream;
};

bool openOutputs(const Options& options, Outputs& outputs, std::string& error) {
  if (!options.logCalls.empty()) {
    if (!outputs.log.open(options.logCalls, error)) {
      error = "cannot write call log " + error;
      return false;
    }
    outputs.logStream.open(outputs.log.temporaryPath(), std::ios::binary | std::ios::trunc);
    if (!outputs.logStream) {
      error = "cannot write call log " + options.logCalls;
      return false;
    }
  }
  if (!options.png.empty() && !outputs.png.open(options.png, error)) {
    error = "cannot write PNG " + error;
    return false;
  }
  return true;
}

// Closes the log and puts it in place; false with a message when the writes failed.
bool finishLog(Outputs& outputs, std::string& error) {
  if (!outputs.logStream.is_open()) return true;
  outputs.logStream.close();
  if (outputs.logStream.fail()) {
    error = "cannot write call log " + outputs.log.target();
    return false;
  }
  if (!outputs.log.commit(error)) {
    error = "cannot write call log " + error;
    return false;
  }
  return true;
}

bool finishPng(const Options& options, HeadlessConsole& console, Outputs& outputs,
               std::string& error) {
  if (options.png.empty()) return true;
  Image image;
  console.composeOutput(image);
  // writePng puts the file in place whole by itself; the placeholder only proved early on
  // that the place is writable.
  outputs.png.discard();
  return writePng(image, options.png, error);
}

}  // namespace

int runHeadless(const Options& options, const LessonFunction& lesson, std::ostream& err,
                const volatile std::sig_atomic_t* stop) {
  std::string error;
  KeyScript script;
  if (!loadKeyScript(options.keys, script, error)) return fail(err, error);
  Outputs outputs;
  if (!openOutputs(options, outputs, error)) return fail(err, error);

  HeadlessOutput output;
  output.scale = options.scale > 0 ? options.scale : kDefaultScale;
  output.width = options.width;
  output.height = options.height;
  output.keyBar = options.keyBar;
  HeadlessConsole headless(std::move(script), output);
  headless.stopWhen(stop);
  std::optional<LoggingConsole> logging;
  if (outputs.logStream.is_open()) logging.emplace(headless, outputs.logStream);
  Console& console = logging ? static_cast<Console&>(*logging) : headless;

  bool fault = false;
  const int status =
      runGuarded([&] { return lesson(console); }, [&](const char*) { fault = true; });
  if (logging) logging->flush();

  if (stop && *stop) {
    err << "zukei: stopped by signal " << *stop << "; no output written\n";
    return 128 + *stop;  // the outputs' temporary files go with `outputs`
  }
  if (fault) {
    err << headless.fatalErrorText();
    // The log shows where the fault happened; it is kept even though the run failed.
    if (!finishLog(outputs, error)) fail(err, error);
    return kFault;
  }
  // The picture first: if it fails, the log's temporary file goes too and nothing is left.
  if (!finishPng(options, headless, outputs, error)) return fail(err, error);
  if (!finishLog(outputs, error)) {
    if (!options.png.empty()) std::remove(options.png.c_str());
    return fail(err, error);
  }
  return status;
}

const volatile std::sig_atomic_t* catchStopSignals() {
  struct sigaction action {};
  action.sa_handler = onStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  return &stopSignal;
}

}  // namespace zukei
