// What the runtime can see of the lesson without asking it anything: the section it is in,
// told by the statement number it reports before each line, and the values of a few of its
// variables, read through the places its module description names. The key bar shows from
// this which keys the lesson reads now and what its toggles and pen stand at.
#pragma once

#include <cstdint>

#include "console.h"

namespace zukei {

// Which keys the lesson reads at a moment: its sections grouped by the loop whose keys they
// take. A loop's redraw and its subroutines belong to the loop; the start-up and the first
// problem's start fall straight into the first problem's loop; the second problem's start,
// with its pause, reads no key.
enum class InputSection : uint8_t {
  None,        // no key is read: the second problem's start, the end
  Problem1,    // the first problem's polling loop
  Transition,  // the transition's loop, which waits for a key
  Problem2,    // the second problem's polling loop
};

// The section of a statement number, by the lesson's fixed ranges. The subroutines that
// several sections call (clearing the figure area, the pen's circle) and numbers outside
// every range keep the section they interrupt, `before`.
InputSection inputSectionOf(int32_t statement, InputSection before);

// The values the bar shows, as they stood when the current line began; at first, those of
// the lesson's start, which falls straight into the first problem.
struct LessonSnapshot {
  InputSection section = InputSection::Problem1;
  bool segments = false;    // CE and BD shown (DD)
  bool caeOverlay = false;  // triangle CAE's overlay shown (AA)
  bool badOverlay = false;  // triangle BAD's overlay shown (SS)
  int penColour = 9;        // palette colour of the next marker circle (IROIRO × 2 + 1)
  int penRadius = 3;        // its radius in world units (HANKEI)

  bool operator==(const LessonSnapshot&) const = default;
};

class LessonView {
 public:
  // Keeps the places of the variables it reads; a module without them leaves the values at
  // their starting ones.
  void registerModule(const ModuleDescription& module);
  // A line begins: the section it belongs to, and the variables as they stand now. Only
  // here are the lesson's variables read, while the lesson is surely running.
  void statement(int32_t number);
  // The run is over (PsEND): no key is read any more, and nothing of the lesson is read.
  void end();

  const LessonSnapshot& now() const { return now_; }

 private:
  const float* segments_ = nullptr;
  const float* caeOverlay_ = nullptr;
  const float* badOverlay_ = nullptr;
  const float* penStep_ = nullptr;
  const float* penRadius_ = nullptr;
  bool ended_ = false;
  LessonSnapshot now_;
};

}  // namespace zukei
