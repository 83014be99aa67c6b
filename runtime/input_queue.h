// What the platform has reported and the lesson has not read yet: keys and pointer states
// in the order they came. Each pass of the lesson's polling loop takes one of
// them, so a held button draws at every position reported and a key pressed after a drag
// acts after the drag's marks, as it happened. Between two positions reported with the left
// button held, the passes also take the positions of the path between them (pointer_path.h),
// so a quick stroke leaves a line, not dots.
//
// A key script names the passes itself: its pointer steps are "carried" (they become
// current with the pass that follows them, and get no path), and "none" is an idle pass.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <variant>

#include "picture_place.h"
#include "pointer_path.h"
#include "record_command.h"

namespace zukei {

struct PointerState {
  PointerUnits position;
  bool left = false;   // left button, a finger or a pen down
  bool right = false;
};

class InputQueue {
 public:
  static constexpr size_t kTypeAhead = 64;
  static constexpr size_t kPointerBacklog = 4096;

  // Keys pressed while the lesson is busy wait in order; when the type-ahead buffer is full
  // the new key is dropped (false), never an earlier one.
  bool pushKey(std::string key);
  // A full backlog keeps the newest position in place of the last waiting one; a button
  // change is always kept, so no press or release is lost (they come at a hand's pace).
  // A state that is not a pass of its own (ownPass false) becomes current with the next
  // pass, whatever that takes.
  void pushPointer(const PointerState& state, bool ownPass = true);
  // A pass that gives nothing new.
  void pushIdlePass();
  // A command of the record, in its place among the keys and pointer states.
  void pushCommand(RecordCommand command, std::string path = {});
  // The command that comes next, once the positions on the way and the carried states
  // before it are the only things in front of it (they stay for the next pass); nullopt
  // when something else comes first. Takes it.
  std::optional<RecordWordMet> takeCommand();

  // Nothing waits that a pass would take.
  bool empty() const { return passes_ == 0 && path_.empty(); }
  bool hasKey() const { return keys_ > 0; }
  // Something waits that the teacher did: a key, a command, or the pointer with a button
  // held (a pointer that only moves is none).
  bool hasAction() const { return actions_ > 0; }

  // One pass of a polling loop: the next key, or "" after making the next pointer state
  // the current one (or when nothing waits). When the next state holds the left button as
  // the current one does, the positions on the way to it come first, one a pass, spaced for
  // a pen of penRadius (pointer units).
  std::string takePass(double penRadius);
  // For a read that waits for a key: every pointer state up to the next key becomes
  // current in turn; gives that key, nullopt when none waits or a command comes first.
  std::optional<std::string> takeKey();

  // Makes the carried states that wait current (the run ends before their pass).
  void applyCarried();

  const PointerState& pointer() const { return current_; }
  // The current pointer as PfMOUSE1 gives it (axis 0: x, 1: y, any other 0) and a button
  // as PfMOUSE2 does (0: left, else right; -1 down, 0 up).
  int32_t pointerWord(int32_t axis) const {
    return axis == 0 ? current_.position.x : axis == 1 ? current_.position.y : 0;
  }
  int32_t buttonWord(int32_t button) const {
    return (button == 0 ? current_.left : current_.right) ? -1 : 0;
  }

 private:
  struct Idle {};
  struct Carried {
    PointerState state;
  };
  using Item = std::variant<std::string, PointerState, Idle, Carried, RecordWordMet>;
  void pop();
  static bool isAction(const Item& item);

  std::deque<Item> items_;
  // Positions on the way to the pointer state at the front of items_, still to be taken.
  std::deque<PointerUnits> path_;
  size_t keys_ = 0;
  size_t actions_ = 0;  // items that hasAction() counts
  size_t pointers_ = 0;
  size_t passes_ = 0;  // items that take a pass: keys, own-pass pointer states, idle passes,
                       // commands
  PointerState current_;
};

}  // namespace zukei
