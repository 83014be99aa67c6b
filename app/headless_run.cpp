#include "headless_run.h"

#include <optional>
#include <string>
#include <vector>

#include "board_file.h"
#include "call_log.h"
#include "headless_console.h"
#include "key_script.h"
#include "output_file.h"
#include "output_stream.h"
#include "output_target.h"
#include "png_writer.h"
#include "printable_text.h"
#include "recording_console.h"
#include "run_guard.h"

namespace zukei {
namespace {

constexpr int kBadInput = 2;
constexpr int kFault = 1;
constexpr double kDefaultScale = 1;

bool stopped(StopFlag stop) { return stop != nullptr && *stop != 0; }

// Every message is one line: a name or a token with control bytes or bytes that are not
// UTF-8 is escaped.
int fail(std::ostream& err, const std::string& message) {
  err << "zukei: " << printableText(message) << '\n';
  return kBadInput;
}

int stoppedBySignal(std::ostream& err, StopFlag stop) {
  const int signal = *stop;
  err << "zukei: stopped by signal " << signal << "; no output written\n";
  return 128 + signal;
}

// A step that failed because a signal came gives the signal's status, else the error's.
int failOrStopped(std::ostream& err, const std::string& error, StopFlag stop) {
  return stopped(stop) ? stoppedBySignal(err, stop) : fail(err, error);
}

// One output of the run, named in messages as the option names it.
struct Output {
  Output(const char* what, const char* option) : what(what), option(option) {}
  const char* what;    // "call log"
  const char* option;  // "--log-calls"
  bool wanted = false;
  OutputTarget target;
  OutputFile file;

  std::string failure(const std::string& reason) const {
    return std::string("cannot write ") + what + " " + target.name + ": " + reason;
  }
};

struct Outputs {
  Output log{"call log", "--log-calls"};
  Output png{"PNG", "--png"};
  Output record{"record", "--save-record"};
};

// Finds where each output goes, refuses two names of one file (the second output would
// overwrite the first, or the script), then makes the temporary files and opens the
// streams: all before the lesson starts.
bool prepareOutputs(const Options& options, Outputs& outputs, StopFlag stop,
                    std::string& error) {
  Output* const all[] = {&outputs.log, &outputs.png, &outputs.record};
  const std::string* const names[] = {&options.logCalls, &options.png, &options.saveRecord};
  for (size_t i = 0; i < std::size(all); ++i) {
    if (names[i]->empty()) continue;
    all[i]->wanted = true;
    std::string reason;
    if (!resolveOutput(*names[i], all[i]->target, reason)) {
      error = all[i]->failure(reason);
      return false;
    }
  }
  for (size_t i = 0; i < std::size(all); ++i) {
    for (size_t j = i + 1; j < std::size(all); ++j) {
      if (all[i]->wanted && all[j]->wanted &&
          all[i]->target.identity.sameFile(all[j]->target.identity)) {
        error = std::string(all[i]->option) + " " + *names[i] + " and " + all[j]->option +
                " " + *names[j] + " name the same file";
        return false;
      }
    }
  }
  FileIdentity script;
  if (identifyFile(options.keys, script)) {
    for (const Output* output : all) {
      if (output->wanted && output->target.identity.sameFile(script)) {
        error = std::string(output->option) + " " + output->target.name + " and --keys " +
                options.keys + " name the same file";
        return false;
      }
    }
  }
  // Files first: an unwritable place shows before a FIFO's reader is waited for.
  for (const OutputTarget::Kind kind : {OutputTarget::Kind::File, OutputTarget::Kind::Stream}) {
    for (Output* output : all) {
      if (!output->wanted || output->target.kind != kind) continue;
      std::string reason;
      if (!output->file.open(output->target, stop, reason)) {
        error = output->failure(reason);
        return false;
      }
    }
  }
  return true;
}

// The picture carries the run's record, so the PNG opens again as the same board.
bool writePicture(HeadlessConsole& console, const std::string& record, Output& png,
                  std::string& error) {
  Image image;
  console.composeOutput(image);
  std::vector<unsigned char> bytes;
  std::vector<PngText> texts;
  if (!record.empty()) texts.push_back({std::string(kRecordPngKeyword), record});
  if (!encodePng(image, bytes, texts)) {
    error = png.failure("the picture cannot be encoded");
    return false;
  }
  image = Image{};
  if (!png.file.write(reinterpret_cast<const char*>(bytes.data()), bytes.size())) {
    error = png.failure(png.file.reason());
    return false;
  }
  return true;
}

enum class Commit { Done, Failed, Stopped };

// Puts the outputs in place all together: each one complete first, then, with the signals
// held so that none can come between, every rename; if one fails, those before it are taken
// back. A signal that came before wins and nothing is put in place.
Commit commitOutputs(const std::vector<Output*>& outputs, StopFlag stop, std::string& error) {
  for (Output* output : outputs) {
    if (!output->file.finish()) {
      error = output->failure(output->file.reason());
      return stopped(stop) ? Commit::Stopped : Commit::Failed;
    }
  }
  HeldSignals held;
  if (stopped(stop)) return Commit::Stopped;
  for (size_t i = 0; i < outputs.size(); ++i) {
    if (!outputs[i]->file.commit()) {
      error = outputs[i]->failure(outputs[i]->file.reason());
      for (size_t j = i; j-- > 0;) outputs[j]->file.undo();
      return Commit::Failed;
    }
  }
  for (Output* output : outputs) output->file.keep();
  return Commit::Done;
}

std::vector<Output*> wanted(std::initializer_list<Output*> outputs) {
  std::vector<Output*> chosen;
  for (Output* output : outputs)
    if (output->wanted) chosen.push_back(output);
  return chosen;
}

}  // namespace

int runHeadless(const Options& options, const LessonEntry& lesson, std::ostream& err,
                StopFlag stop) {
  return runHeadless(options, fromStart(lesson), err, stop);
}

int runHeadless(const Options& options, const RecordedLesson& lesson, std::ostream& err,
                StopFlag stop) {
  std::string error;
  KeyScript script;
  if (!loadKeyScript(options.keys, script, error, stop))
    return failOrStopped(err, error, stop);
  LessonRecord prepared;
  if (!options.play.empty() && !openBoard(options.play, prepared, error))
    return failOrStopped(err, error, stop);
  Outputs outputs;
  if (!prepareOutputs(options, outputs, stop, error))
    return failOrStopped(err, error, stop);
  if (stopped(stop)) return stoppedBySignal(err, stop);

  HeadlessOutput output;
  output.scale = options.scale > 0 ? options.scale : kDefaultScale;
  output.width = options.width;
  output.height = options.height;
  output.keyBar = options.keyBar;
  output.keyBarHandle = options.keyBarHandle;
  output.place = keyBarPlaceNamed(options.keyBarSide);
  HeadlessConsole headless(std::move(script), output);
  headless.stopWhen(stop);
  RecordingConsole recording(headless);
  recording.keepSnapshots(headless);
  // Without a record the record's words are keys nothing reads.
  headless.takeRecordCommands(!options.noRecord);
  if (!options.play.empty()) recording.play(prepared);
  // The bar shows where a lesson being played stands, as in the window; without a clock
  // every step is given at once.
  recording.setStepPlayer(&headless);
  std::optional<OutputStream> logStream;
  std::optional<LoggingConsole> logging;
  if (outputs.log.wanted) {
    logStream.emplace(outputs.log.file);
    logging.emplace(recording, *logStream);
  }
  // The call log shows every call the lesson made: after an undo, its start again too.
  Console& top = logging ? static_cast<Console&>(*logging) : recording;

  bool fault = false;
  const int status = runGuarded([&] { return runRecorded(recording, top, lesson); },
                                [&](const char*) { fault = true; });
  if (logging) logging->flush();
  if (stopped(stop)) return stoppedBySignal(err, stop);  // the temporary files go with outputs

  if (fault) {
    err << headless.fatalErrorText();
    // The log shows where the fault happened; it is kept even though the run failed.
    switch (commitOutputs(wanted({&outputs.log}), stop, error)) {
      case Commit::Done: break;
      case Commit::Failed: fail(err, error); break;
      case Commit::Stopped: return stoppedBySignal(err, stop);
    }
    return kFault;
  }
  // A log that could not be written fails the run before the picture is made.
  if (outputs.log.file.failed()) return fail(err, outputs.log.failure(outputs.log.file.reason()));
  const std::string record = options.noRecord ? std::string() : recording.record().text();
  if (outputs.png.wanted && !writePicture(headless, record, outputs.png, error))
    return failOrStopped(err, error, stop);
  if (outputs.record.wanted && !outputs.record.file.write(record.data(), record.size()))
    return failOrStopped(err, outputs.record.failure(outputs.record.file.reason()), stop);
  switch (commitOutputs(wanted({&outputs.log, &outputs.png, &outputs.record}), stop, error)) {
    case Commit::Done: return status;
    case Commit::Failed: return fail(err, error);
    case Commit::Stopped: return stoppedBySignal(err, stop);
  }
  return status;
}

}  // namespace zukei
