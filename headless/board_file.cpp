/*
 * Turns a board's file or bytes into a lesson record: they are parsed to a key script, which is
 * then played through the lesson on a headless console wrapped in a recorder. Both ways in share
 * that playback, and the caller's record is assigned only after it has met no fault, so a refused
 * board leaves the record as it was.
 */
#include "board_file.h"

#include "board_refusal.h"
#include "headless_console.h"
#include "key_script.h"
#include "lesson_runner.h"
#include "run_guard.h"

namespace zukei {
namespace {

bool playBoard(KeyScript script, std::string_view name, LessonRecord& record,
               std::string& error, std::string* shown) {
  HeadlessConsole headless(std::move(script));
  RecordingConsole recording(headless);
  headless.takeRecordCommands(true);
  bool ended = false;  // by key 1, not by the end of the script
  bool fault = false;
  runGuarded(
      [&] {
        // Running out of tokens throws RunEnded, which skips the line setting ended; that alone
        // tells a board still in play from a finished lesson.
        try {
          runRecorded(recording, recording, runLessonResumable);
          ended = true;
        } catch (const RunEnded&) {
        }
        return 0;
      },
      [&](const char*) { fault = true; });
  if (fault) {
    error = "cannot open " + std::string(name) + ": the lesson met a fault playing it";
    if (shown) *shown = boardRefusalLine(BoardRefusal::Fault);
    return false;
  }
  record = recording.record();
  // Without this step back, a finished lesson would open as a board already over.
  if (ended) record.undo();
  return true;
}

}  // namespace

bool openBoard(const std::string& path, LessonRecord& record, std::string& error) {
  return openBoardShowing(path, record, error, nullptr);
}

bool openBoardShowing(const std::string& path, LessonRecord& record, std::string& error,
                      std::string* shown) {
  KeyScript script;
  BoardRefusal why = BoardRefusal::Unreadable;
  // Stays 0 when the refusal has no line to name, and the shown text then gives none.
  long long line = 0;
  if (!loadKeyScript(path, script, error, nullptr, &why, &line)) {
    if (shown) *shown = boardRefusalLine(why, line);
    return false;
  }
  return playBoard(std::move(script), path, record, error, shown);
}

bool openBoardBytes(std::string_view content, std::string_view name, LessonRecord& record,
                    std::string& error, std::string* shown) {
  KeyScript script;
  BoardRefusal why = BoardRefusal::Unreadable;
  long long line = 0;
  if (!parseBoardFile(content, name, script, error, &why, &line)) {
    if (shown) *shown = boardRefusalLine(why, line);
    return false;
  }
  return playBoard(std::move(script), name, record, error, shown);
}

}  // namespace zukei
