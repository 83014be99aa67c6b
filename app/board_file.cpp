/*
 * Plays a key script through a recording console without a window and hands over the record that
 * play leaves; the caller's record is assigned only after a play without a fault.
 */
#include "board_file.h"

#include "headless_console.h"
#include "key_script.h"
#include "lesson_runner.h"
#include "run_guard.h"

namespace zukei {

bool openBoard(const std::string& path, LessonRecord& record, std::string& error) {
  KeyScript script;
  if (!loadKeyScript(path, script, error)) return false;
  HeadlessConsole headless(std::move(script));
  RecordingConsole recording(headless);
  headless.takeRecordCommands(true);
  bool ended = false;  // by key 1, not by the end of the script
  bool fault = false;
  runGuarded(
      [&] {
        try {
          runRecorded(recording, recording, runLessonResumable);
          // Reached only when the lesson returns; RunEnded jumps past it, so a script that merely
          // runs out loses no step below.
          ended = true;
        } catch (const RunEnded&) {
        }
        return 0;
      },
      [&](const char*) { fault = true; });
  if (fault) {
    error = "cannot open " + path + ": the lesson met a fault playing it";
    return false;
  }
  record = recording.record();
  if (ended) record.undo();
  return true;
}

}  // namespace zukei
