// The console's part in playing a prepared lesson step by step (次へ, 前へ): it shows where
// the playing stands, and paces each step's passes so that the class sees the step done, as
// the recording console (record/recording_console.h) gives them to the lesson. The runtime
// console is one; without a clock or frames (a headless run) it gives every pass at once.
#pragma once

#include <cstddef>

#include "record_command.h"

namespace zukei {

class StepPlayer {
 public:
  virtual ~StepPlayer() = default;

  // Where the playing stands: `played` steps of `count` (count 0: nothing is played). Told
  // whenever it changes, and after each 次へ and 前へ (pressed: which), at either end too.
  virtual void showSteps(size_t played, size_t count, const RecordCommand* pressed) = 0;

  // A step starts being played: its first pass is due at once.
  virtual void startStep() = 0;
  // A pass of the step, before the lesson is given it: a key, or the pen drawn `penDistance`
  // of the lesson's units. Returns once the pass is due, the board shown as it goes; false
  // when the rest of the step is to be given at once (something came that the teacher did,
  // or nothing is shown while the lesson runs).
  virtual bool pace(bool key, double penDistance) = 0;
};

}  // namespace zukei
