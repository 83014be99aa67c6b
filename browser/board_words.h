// The lesson's inputs written in a key script's words, one input at a time: what a teaching
// page sends to its class. Each input is the pointer's change since the last (move X Y,
// press, release) and then its key, or none for a pass that took no key. The record's
// commands go in their place among them: undo, redo, step, and open followed by the passes
// of the board opened.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lesson_record.h"
#include "record_command.h"

namespace zukei {

class BoardWords {
 public:
  // The words of one input; "" when the key has no word in a key script (it cannot be
  // sent).
  std::string take(const std::string& key, int32_t x, int32_t y, bool left);

  // The inputs that tell a follower what a command did to the record (record: as it then
  // stands): "undo", "redo" or "step"; for a board opened or cleared, "open" and then each
  // pass of its record (a run of passes with nothing new as none*N). After "open" a
  // follower's pointer is at the origin with the button up, as at the start of a run.
  // For Next (record: the actions a step added), those actions' passes.
  std::vector<std::string> command(RecordCommand command, const LessonRecord& record);

 private:
  // inputs, then each pass of the record from the pointer as it stands, its step marks
  // in their places.
  std::vector<std::string> passes(const LessonRecord& record, std::vector<std::string> inputs);

  // A run starts with the pointer at the origin and the button up, as a key script's does.
  int32_t x_ = 0;
  int32_t y_ = 0;
  bool left_ = false;
};

// A key's word in a key script: right, left, up, down, space, hash, none (""), or the
// printable character itself; "" for any other.
std::string keyWord(const std::string& key);

}  // namespace zukei
