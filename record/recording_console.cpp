#include "recording_console.h"

#include <algorithm>
#include <limits>

#include "script_input.h"

namespace zukei {
namespace {

int16_t pointerWord(int32_t value) {
  return int16_t(std::clamp<int32_t>(value, std::numeric_limits<int16_t>::min(),
                                     std::numeric_limits<int16_t>::max()));
}

}  // namespace

void RecordingConsole::replay(const LessonRecord& record) {
  record_ = record;
  pass_ = LessonPass{};
  live_ = false;
  recorded_ = false;
  replayFrom(0);
}

LessonRecord RecordingConsole::record() const {
  LessonRecord record = record_;
  if (live_) record.add(pass_);
  return record;
}

void RecordingConsole::replayFrom(size_t run) {
  next_ = run;
  repeated_ = 0;
  replayEnd_ = record_.runs().size();
}

void RecordingConsole::finishPass() {
  if (live_) record_.add(pass_);
  live_ = false;
}

void RecordingConsole::handle(ScriptToken::Kind word) {
  switch (word) {
    case ScriptToken::Kind::Undo:
      if (!record_.undo()) return;  // nothing left to take back
      // The fresh lesson starts from the pointer a record starts from.
      pass_ = LessonPass{};
      recorded_ = false;
      replayFrom(0);
      throw LessonRestart{};
    case ScriptToken::Kind::Redo: {
      size_t from = 0;
      if (record_.redo(from)) replayFrom(from);
      return;
    }
    case ScriptToken::Kind::Step:
      record_.markStep();
      return;
    default:
      return;
  }
}

template <class Take>
std::string RecordingConsole::takePass(Take&& take, bool waits) {
  finishPass();
  for (;;) {
    if (next_ < replayEnd_) {
      const LessonRecord::Run& run = record_.runs()[next_];
      pass_ = run.pass;
      if (++repeated_ >= run.count) {
        ++next_;
        repeated_ = 0;
      }
      recorded_ = true;
      // A read that waits for a key passes over passes without one, as a script's does.
      if (waits && pass_.key == 0) continue;
      return pass_.key == 0 ? std::string() : std::string(1, pass_.key);
    }
    try {
      std::string key = take();
      recorded_ = false;
      live_ = true;
      pass_.key = key.size() == 1 ? key[0] : 0;
      return key;
    } catch (const RecordWordMet& met) {
      handle(met.word);
    }
  }
}

std::string RecordingConsole::PfINKEY24(int32_t w1) {
  return takePass([&] { return inner_.PfINKEY24(w1); }, false);
}

std::string RecordingConsole::PfINPUT241(int32_t w1, int32_t w2) {
  return takePass([&] { return inner_.PfINPUT241(w1, w2); }, true);
}

int32_t RecordingConsole::PfMOUSE1(int32_t w1, int32_t axis) {
  if (recorded_) return axis == 0 ? pass_.x : axis == 1 ? pass_.y : 0;
  const int32_t value = inner_.PfMOUSE1(w1, axis);
  if (axis == 0) pass_.x = pointerWord(value);
  if (axis == 1) pass_.y = pointerWord(value);
  return value;
}

int32_t RecordingConsole::PfMOUSE2(int32_t w1, int32_t w2, int32_t button) {
  if (recorded_) return button == 0 && pass_.left ? -1 : 0;
  const int32_t value = inner_.PfMOUSE2(w1, w2, button);
  if (button == 0) pass_.left = value != 0;
  return value;
}

// Everything else passes straight on.
#define ZUKEI_PASS_ON(Result, Name, Parameters, Arguments) \
  Result RecordingConsole::Name Parameters { return inner_.Name Arguments; }
ZUKEI_OUTPUT_OPERATIONS(ZUKEI_PASS_ON)
ZUKEI_SERVICE_OPERATIONS(ZUKEI_PASS_ON)
#undef ZUKEI_PASS_ON

int runRecorded(RecordingConsole& console, const std::function<int(Console&)>& lesson) {
  for (;;) {
    try {
      return lesson(console);
    } catch (const LessonRestart&) {
      // Undo: the lesson starts again and is given the record that is left.
    }
  }
}

}  // namespace zukei
