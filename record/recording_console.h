// The console that keeps the lesson's record: it passes every operation on to the console
// under it and records what the input operations gave the lesson, pass by pass. It also
// takes actions back and puts them back:
//
// - undo drops the last action from the record and starts the lesson again (LessonRestart,
//   which runRecorded catches): the fresh lesson is given the record, pass by pass, without
//   asking the console under it for input, so nothing is presented until the lesson wants
//   input beyond the record, and then the board is shown once;
// - redo puts the action back and gives its passes to the lesson as it stands;
// - a new action after an undo drops what could have been redone.
//
// Undo, redo and step come from the console under it (a key script's words, or later the
// key bar's buttons) as RecordWordMet, thrown from an input operation: the word is handled and
// the operation asked again.
#pragma once

#include <cstddef>
#include <functional>

#include "console.h"
#include "key_script.h"
#include "lesson_record.h"

namespace zukei {

// Unwinds the lesson so that it can be started again; only runRecorded catches it.
struct LessonRestart {};

class RecordingConsole : public Console {
 public:
  explicit RecordingConsole(Console& inner) : inner_(inner) {}

  // Starts from a record: the lesson is given its passes first.
  void replay(const LessonRecord& record);

  // The record so far, the pass under way included.
  LessonRecord record() const;
  // Whether the lesson is being given recorded passes.
  bool replaying() const { return next_ < replayEnd_; }

  ZUKEI_CONSOLE_OPERATIONS(ZUKEI_OVERRIDE_OPERATION)

 private:
  // The input operations share this: a recorded pass while there are any, else the console
  // under it, whose record words are handled here.
  template <class Take>
  std::string takePass(Take&& take, bool waits);
  void finishPass();
  void handle(ScriptToken::Kind word);
  void replayFrom(size_t run);

  Console& inner_;
  LessonRecord record_;
  // The pass the lesson took last, with the pointer as the lesson has read it; still to be
  // added to the record while live_ (the lesson may read the pointer until its next pass).
  LessonPass pass_;
  bool live_ = false;
  bool recorded_ = false;  // pass_ came from the record: the pointer is read from it
  // Recorded passes still to give: runs [next_, replayEnd_), of run next_ repeated_ given.
  size_t next_ = 0;
  size_t replayEnd_ = 0;
  uint32_t repeated_ = 0;
};

// Runs the lesson on the recording console, again from its start each time it is restarted
// for an undo; gives the lesson's exit status.
int runRecorded(RecordingConsole& console, const std::function<int(Console&)>& lesson);

}  // namespace zukei
