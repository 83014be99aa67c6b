#include "recording_console.h"

#include <algorithm>
#include <cmath>
#include <limits>


namespace zukei {
namespace {

int16_t pointerWord(int32_t value) {
  return int16_t(std::clamp<int32_t>(value, std::numeric_limits<int16_t>::min(),
                                     std::numeric_limits<int16_t>::max()));
}

}  // namespace

void RecordingConsole::keepSnapshots(DrawingConsole& drawing, size_t every, size_t most) {
  drawing_ = &drawing;
  snapshotEvery_ = std::max<size_t>(every, 1);
  snapshotsKept_ = std::max<size_t>(most, 1);
}

void RecordingConsole::replay(const LessonRecord& record) {
  record_ = record;
  // A board opened in place of one being played is no longer played.
  prepared_ = LessonRecord{};
  steps_.clear();
  stepStarts_.clear();
  pacing_ = false;
  snapshots_.clear();
  resume_.reset();
  pass_ = LessonPass{};
  live_ = false;
  recorded_ = false;
  replayFrom({});
  changed(RecordCommand::Open);
  tellSteps(nullptr);
}

void RecordingConsole::play(const LessonRecord& prepared) {
  replay(prepared.leading());
  prepared_ = prepared;
  steps_ = prepared.steps();
  tellSteps(nullptr);
}

size_t RecordingConsole::stepsPlayed() const {
  return size_t(std::lower_bound(stepStarts_.begin(), stepStarts_.end(), record_.actionCount()) -
                stepStarts_.begin());
}

void RecordingConsole::tellSteps(const RecordCommand* pressed) {
  const size_t played = stepsPlayed();
  if (!player_ || (!pressed && played == toldPlayed_ && steps_.size() == toldCount_)) return;
  toldPlayed_ = played;
  toldCount_ = steps_.size();
  player_->showSteps(played, steps_.size(), pressed);
}

void RecordingConsole::playNext() {
  const size_t played = stepsPlayed();
  if (played < steps_.size()) {
    // Steps taken back and not put back are played anew, after what the board holds now.
    stepStarts_.resize(played);
    stepStarts_.push_back(record_.actionCount());
    const size_t first = played == 0 ? 0 : steps_[played - 1];
    const size_t from = record_.addActions(prepared_, first, steps_[played]);
    if (changed_) {
      // Followers are given the step's actions as actions of their own.
      LessonRecord step;
      step.addActions(prepared_, first, steps_[played]);
      changed_(RecordCommand::Next, step);
    }
    replayFrom({from, 0});
    pacing_ = player_ != nullptr;
    if (pacing_) player_->startStep();
  }
  const RecordCommand pressed = RecordCommand::Next;
  tellSteps(&pressed);
}

void RecordingConsole::playPrevious() {
  // Back to the board as it stood before the last step played began.
  const size_t played = stepsPlayed();
  bool undone = false;
  if (played > 0)
    while (record_.actionCount() > stepStarts_[played - 1] && record_.undo()) {
      undone = true;
      changed(RecordCommand::Undo);
    }
  const RecordCommand pressed = RecordCommand::Previous;
  tellSteps(&pressed);
  if (undone) restart();
}

void RecordingConsole::pacePlayed(const LessonPass& before) {
  if (!pacing_) return;
  const bool key = pass_.key != 0;
  // The pen draws from where it was to where it is while the button stays down.
  const double distance =
      pass_.left && before.left ? std::hypot(double(pass_.x - before.x), double(pass_.y - before.y))
                                : 0;
  if (!key && distance == 0) return;  // nothing new to see
  if (!player_->pace(key, distance)) pacing_ = false;  // the rest at once
}

LessonRecord RecordingConsole::record() const {
  LessonRecord record = record_;
  if (live_) record.add(pass_);
  return record;
}

void RecordingConsole::replayFrom(Position position) {
  next_ = position.run;
  repeated_ = position.given;
  replayEnd_ = record_.runs().size();
}

RecordingConsole::Position RecordingConsole::position() const {
  if (next_ < replayEnd_) return {next_, repeated_};
  // Live: all of the record, its last run as far as it goes now (an idle run may grow).
  if (record_.runs().empty()) return {};
  return {record_.runs().size() - 1, record_.runs().back().count};
}

void RecordingConsole::finishPass() {
  if (live_) {
    const size_t before = record_.actionCount();
    record_.add(pass_);
    // A new action replaces the steps taken back that 進む could have put back.
    if (record_.actionCount() > before)
      while (!stepStarts_.empty() && stepStarts_.back() >= before) stepStarts_.pop_back();
    tellSteps(nullptr);
  }
  live_ = false;
}

void RecordingConsole::takeSnapshot() {
  if (!drawing_ || !place_) return;
  const Position at = position();
  const auto& starts = record_.actionStarts();
  const size_t actions = size_t(std::upper_bound(starts.begin(), starts.end(), at.run) -
                                starts.begin());
  const size_t last = snapshots_.empty() ? 0 : snapshots_.back().actions;
  if (actions < last + snapshotEvery_) return;
  const std::optional<LessonPoint> point = place_->here();
  if (!point) return;  // in the middle of a section: it cannot be entered there
  if (snapshots_.size() == snapshotsKept_) snapshots_.erase(snapshots_.begin());
  snapshots_.push_back({at, actions, pass_, *point, drawing_->drawing()});
}

void RecordingConsole::restart() {
  // Snapshots past the end of what is left are of actions taken back.
  const size_t runs = record_.runs().size();
  while (!snapshots_.empty()) {
    const Position at = snapshots_.back().position;
    if (at.run < runs || (at.run == runs && at.given == 0)) break;
    snapshots_.pop_back();
  }
  recorded_ = false;
  pacing_ = false;
  tellSteps(nullptr);
  if (snapshots_.empty()) {
    // The fresh lesson starts from the pointer a record starts from.
    resume_.reset();
    pass_ = LessonPass{};
    replayFrom({});
  } else {
    const Snapshot& snapshot = snapshots_.back();
    drawing_->restore(*snapshot.drawing);
    resume_ = snapshot.point;
    pass_ = snapshot.pass;
    replayFrom(snapshot.position);
  }
  throw LessonRestart{};
}

void RecordingConsole::handle(const RecordWordMet& met) {
  switch (met.command) {
    case RecordCommand::Undo:
      if (!record_.undo()) return;  // nothing left to take back
      changed(RecordCommand::Undo);
      restart();
      return;
    case RecordCommand::Redo: {
      size_t from = 0;
      if (!record_.redo(from)) return;
      changed(RecordCommand::Redo);
      replayFrom({from, 0});
      tellSteps(nullptr);
      return;
    }
    case RecordCommand::Step:
      record_.markStep();
      changed(RecordCommand::Step);
      return;
    case RecordCommand::Clear:
      replay(LessonRecord{});
      throw LessonRestart{};
    case RecordCommand::Next:
      playNext();
      return;
    case RecordCommand::Previous:
      playPrevious();
      return;
    case RecordCommand::Open:
    case RecordCommand::Play: {
      // The board shown stays as it is unless the file is a whole record.
      LessonRecord opened;
      std::string error = "cannot open " + met.path;
      if (!opener_ || !opener_(met.path, opened, error)) {
        if (refused_) refused_(error);
        return;
      }
      if (met.command == RecordCommand::Play) {
        play(opened);
      } else {
        replay(opened);
      }
      throw LessonRestart{};
    }
  }
}

template <class Take>
std::string RecordingConsole::takePass(Take&& take, bool waits) {
  finishPass();
  takeSnapshot();
  for (;;) {
    while (next_ < replayEnd_ && repeated_ >= record_.runs()[next_].count) {
      ++next_;
      repeated_ = 0;
    }
    if (next_ < replayEnd_) {
      const LessonPass before = pass_;
      pass_ = record_.runs()[next_].pass;
      ++repeated_;
      recorded_ = true;
      // A read that waits for a key passes over passes without one, as a script's does.
      if (waits && pass_.key == 0) continue;
      pacePlayed(before);
      return pass_.key == 0 ? std::string() : std::string(1, pass_.key);
    }
    pacing_ = false;
    try {
      std::string key = take();
      recorded_ = false;
      live_ = true;
      pass_.key = key.size() == 1 ? key[0] : 0;
      return key;
    } catch (const RecordWordMet& met) {
      handle(met);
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

void RecordingConsole::PbCheckTrapMsg() {
  ++checks_;
  inner_.PbCheckTrapMsg();
}

// Everything else passes straight on.
#define ZUKEI_PASS_ON(Result, Name, Parameters, Arguments) \
  Result RecordingConsole::Name Parameters { return inner_.Name Arguments; }
ZUKEI_OUTPUT_OPERATIONS(ZUKEI_PASS_ON)
ZUKEI_PASS_ON(std::string, PfCHR24, (int32_t words, int32_t code), (words, code))
ZUKEI_PASS_ON(void, PsEND, (int32_t w1), (w1))
ZUKEI_PASS_ON(void, PbSetCurLineDbg, (int32_t statement), (statement))
ZUKEI_PASS_ON(void, PbSetMcbMain, (const ModuleDescription& module), (module))
ZUKEI_PASS_ON(void, PbSetMcb, (const ModuleDescription& module), (module))
#undef ZUKEI_PASS_ON

int runRecorded(RecordingConsole& recording, Console& top, const RecordedLesson& lesson) {
  for (;;) {
    try {
      return lesson(top, recording);
    } catch (const LessonRestart&) {
      // Undo: the lesson starts again and is given the record that is left.
    }
  }
}

RecordedLesson fromStart(std::function<int(Console&)> lesson) {
  return [lesson = std::move(lesson)](Console& top, RecordingConsole&) { return lesson(top); };
}

}  // namespace zukei
