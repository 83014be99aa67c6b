// The console that keeps the lesson's record: it passes every operation on to the console
// under it and records what the input operations gave the lesson, pass by pass. It also
// takes actions back and puts them back:
//
// - undo drops the last action from the record and starts the lesson again (LessonRestart,
//   which runRecorded catches): the fresh lesson is given the record, pass by pass, without
//   asking the console under it for input, so nothing is presented until the lesson wants
//   input beyond the record, and then the board is shown once;
// - redo puts the action back and gives its passes to the lesson as it stands;
// - a new action after an undo drops what could have been redone;
// - next adds the next step of a prepared record to the board and gives its passes, each
//   paced by the step player (step_player.h) so that the class sees it; previous is an undo
//   back to where the last step played began.
//
// Undo, redo, step, next and previous come from the console under it (a key script's
// words, the key bar's buttons, Ctrl+Z, Page Down) as RecordWordMet, thrown from an input
// operation: the command is handled and the operation asked again.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "console.h"
#include "drawing_console.h"
#include "lesson_program.h"
#include "lesson_record.h"
#include "record_command.h"
#include "step_player.h"

namespace zukei {

// Unwinds the lesson so that it can be started again; only runRecorded catches it.
struct LessonRestart {};

// A point at which the lesson can be started again: its state as it entered a section.
struct LessonPoint {
  LessonState state;
  Section section = Section::StartUp;
};

// Tells the recording console where the lesson stands (lesson_runner.h): the point it is
// at while it has done nothing yet in the section it entered, else none; and its state.
class LessonPlace {
 public:
  virtual ~LessonPlace() = default;
  virtual std::optional<LessonPoint> here() const = 0;
  virtual const LessonState& state() const = 0;
};

class RecordingConsole : public Console {
 public:
  explicit RecordingConsole(Console& inner) : inner_(inner) {}

  // Undo replays from the start. With snapshots of the drawing console under it (and of the
  // lesson where a runner tells its place), it replays from the latest snapshot before the
  // action taken back instead: one is kept every `every` actions, at most `most` of them.
  static constexpr size_t kSnapshotEvery = 128;
  static constexpr size_t kSnapshotsKept = 64;
  void keepSnapshots(DrawingConsole& drawing, size_t every = kSnapshotEvery,
                     size_t most = kSnapshotsKept);
  void setPlace(const LessonPlace* place) { place_ = place; }
  const LessonPlace* place() const { return place_; }
  // Where the lesson starts again after an undo: a snapshot's point, or none (its start).
  const LessonPoint* resumePoint() const { return resume_ ? &*resume_ : nullptr; }
  // A lesson resumed from resumePoint() holds its variables here: the drawing console under
  // it reads them from now on.
  void resumed(const ModuleDescription& module) {
    if (drawing_) drawing_->watchModule(module);
  }
  // The message checks so far: a section that has done none has done nothing yet.
  uint64_t checks() const { return checks_; }
  size_t snapshotCount() const { return snapshots_.size(); }

  // What opens a board dropped on the window (RecordCommand::Open): reads the file into a
  // record, or gives false with a line saying why; and where that line is shown. Without an
  // opener a dropped board is refused.
  using Opener = std::function<bool(const std::string& path, LessonRecord&, std::string& error)>;
  void setOpener(Opener opener, std::function<void(const std::string&)> refused) {
    opener_ = std::move(opener);
    refused_ = std::move(refused);
  }

  // Starts from a record: the lesson is given its passes first.
  void replay(const LessonRecord& record);
  // Starts playing a prepared record: the lesson starts with none of its actions done, and
  // each RecordCommand::Next plays its next step (LessonRecord::steps()) on the board as it
  // stands, each Previous takes the last step played back, with what was done after it. An
  // action of the teacher's own between steps is kept like any other; 戻す and 進む take
  // back and put back played actions as any others (a step is played while its first action
  // is).
  void play(const LessonRecord& prepared);
  // Where the playing stands: the steps played, of how many (0 of 0 when nothing is played).
  size_t stepsPlayed() const;
  size_t stepCount() const { return steps_.size(); }
  // The console that shows where the playing stands and paces each step's passes (none:
  // nothing is told, every step is given at once).
  void setStepPlayer(StepPlayer* player) {
    player_ = player;
    tellSteps(nullptr);
  }

  // Told after each command that changed the record, in the order of the lesson's input:
  // an undo or a redo done (one call each, also for the undos that 前へ does), a step
  // marked, and Open for every record replayed from the start (replay, play, a board
  // opened, the board cleared), with the record as it then stands; Next with a record of
  // just the actions that 次へ added to the board. A board that a class follows repeats them to its
  // followers, whose records then stay the teacher's.
  using RecordChanged = std::function<void(RecordCommand command, const LessonRecord& record)>;
  void setRecordChanged(RecordChanged changed) { changed_ = std::move(changed); }

  // The record so far, the pass under way included.
  LessonRecord record() const;

  ZUKEI_CONSOLE_OPERATIONS(ZUKEI_OVERRIDE_OPERATION)

 private:
  // How far the lesson has been given the record: all of runs [0, run) and `given` passes
  // of run `run`.
  struct Position {
    size_t run = 0;
    uint32_t given = 0;
  };
  struct Snapshot {
    Position position;
    size_t actions = 0;  // actions done there
    LessonPass pass;
    LessonPoint point;
    std::shared_ptr<const DrawingConsole::Drawing> drawing;
  };

  // The input operations share this: a recorded pass while there are any, else the console
  // under it, whose record commands are handled here.
  template <class Take>
  std::string takePass(Take&& take, bool waits);
  void finishPass();
  void handle(const RecordWordMet& met);
  void replayFrom(Position position);
  Position position() const;
  void takeSnapshot();
  void restart();
  void changed(RecordCommand command) {
    if (changed_) changed_(command, record_);
  }
  // Tells the step player where the playing stands when it changed, or a press came.
  void tellSteps(const RecordCommand* pressed);
  void playNext();
  void playPrevious();
  // Paces the recorded pass just taken when it belongs to a step being played.
  void pacePlayed(const LessonPass& before);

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

  uint64_t checks_ = 0;
  DrawingConsole* drawing_ = nullptr;
  const LessonPlace* place_ = nullptr;
  size_t snapshotEvery_ = kSnapshotEvery;
  size_t snapshotsKept_ = kSnapshotsKept;
  std::vector<Snapshot> snapshots_;  // by position, rising
  std::optional<LessonPoint> resume_;
  LessonRecord prepared_;      // the record being played
  std::vector<size_t> steps_;  // its steps, in its actions done after each
  // The record's action count where each step played began, rising: a step is played while
  // the record holds more actions than that (past the steps played, those taken back).
  std::vector<size_t> stepStarts_;
  StepPlayer* player_ = nullptr;
  bool pacing_ = false;  // the passes being replayed are a step being played
  size_t toldPlayed_ = 0;
  size_t toldCount_ = 0;
  Opener opener_;
  std::function<void(const std::string&)> refused_;
  RecordChanged changed_;
};

// One run of a lesson: on top (the recording console, or a console over it such as the call
// log), from where the recording console says it resumes.
using RecordedLesson = std::function<int(Console& top, RecordingConsole& recording)>;

// Runs the lesson, again each time an undo restarts it; gives the lesson's exit status.
int runRecorded(RecordingConsole& recording, Console& top, const RecordedLesson& lesson);

// A lesson that can only start from its start-up; the recording console then keeps no
// snapshots of it and replays from the start.
RecordedLesson fromStart(std::function<int(Console&)> lesson);

}  // namespace zukei
