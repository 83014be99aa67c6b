// The lesson's record: every pass input the lesson took, in order. The lesson is one routine
// of its pass inputs, so replaying the record into a fresh lesson gives the same call log and
// the same picture: the record is the board.
//
// Passes are grouped into actions, the units that undo takes back: a key, or a whole pen
// stroke from the pass whose button went down to the one whose button went up, each with the
// passes that follow it up to the next action (a key typed while the button is held starts
// an action of its own, which the rest of the stroke then belongs to).
// Runs of passes with nothing new (no key, the pointer as before) are kept as one entry with
// a count, so a long lesson stays small. Passes before the first action (the lesson polling
// before anything happened) are no action and are never taken back.
//
// The record's text is a key script: each pass is its pointer tokens (move, press, release:
// only what changed) and its key or "none" ("none*N" for an idle run), one action a line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zukei {

// One pass: the key an input operation gave (0: none) and the pointer as the lesson had read
// it by the end of the pass.
struct LessonPass {
  char key = 0;
  int16_t x = 0;
  int16_t y = 0;
  bool left = false;

  bool operator==(const LessonPass&) const = default;
};

class LessonRecord {
 public:
  // Passes with nothing new after this one are counted, not stored.
  struct Run {
    LessonPass pass;
    uint32_t count = 1;
  };

  // Adds the pass the lesson took last. A new action drops what could have been redone.
  void add(const LessonPass& pass);

  // Takes back the last action and keeps it for redo; false when no action is left.
  bool undo();
  // Puts back the action undone last, at the end of the record; false when there is none.
  // The passes to give the lesson are then runs()[from, runs().size()).
  bool redo(size_t& from);
  bool canUndo() const { return !actionStarts_.empty(); }
  bool canRedo() const { return !redo_.empty(); }

  // Ends a step of a prepared lesson after the actions so far.
  void markStep();

  // The passes before the first action (the lesson polling before anything happened), as a
  // record of their own: where a prepared record is played from.
  LessonRecord leading() const;
  // Adds actions [first, last) of another record after the last one, each an action of its
  // own as it was there; drops what could have been redone. Gives the run they start at.
  size_t addActions(const LessonRecord& from, size_t first, size_t last);

  const std::vector<Run>& runs() const { return runs_; }
  size_t actionCount() const { return actionStarts_.size(); }
  // Where each action starts in runs().
  const std::vector<size_t>& actionStarts() const { return actionStarts_; }
  // The action counts after which a step was marked, rising.
  const std::vector<size_t>& stepMarks() const { return stepMarks_; }
  // Every pass, an idle run counted whole.
  uint64_t passCount() const;

  // The steps for playing the record: for each step, the number of actions done once it has
  // been played. Between two marks the actions are one step; without marks (and after the
  // last one) each action is a step, except that consecutive turns by the same arrow key
  // (actions of that key alone) are one.
  std::vector<size_t> steps() const;

  // The record as a key script.
  std::string text() const;

 private:
  LessonPass last() const { return runs_.empty() ? LessonPass{} : runs_.back().pass; }
  // The arrow key an action holds alone, or 0.
  char turnKey(size_t action) const;
  // Where an action's runs end.
  size_t actionEnd(size_t action) const {
    return action + 1 < actionStarts_.size() ? actionStarts_[action + 1] : runs_.size();
  }

  std::vector<Run> runs_;
  std::vector<size_t> actionStarts_;
  std::vector<size_t> stepMarks_;  // action counts at which a step was marked, rising
  std::vector<std::vector<Run>> redo_;
};

}  // namespace zukei
