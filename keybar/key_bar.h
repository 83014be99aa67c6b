// What the key bar does with a finger or a mouse: a press on a button is that button's key,
// given to the console to put in the same queue as a typed key; a held arrow, "+" or "-"
// repeats like a held key, never faster than the lesson takes the keys; 終了 and やり直し
// ask once before they send "1" and "9". Only buttons whose key the lesson reads where it
// is are live: a press on another sends nothing and shows a note over the picture. Times
// are milliseconds on any steady clock the console keeps, so tests can drive it with a
// clock of their own.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "key_bar_layout.h"
#include "key_bar_table.h"
#include "record_command.h"
#include "lesson_view.h"

namespace zukei {

// What the console is to do for the bar.
struct KeyBarCommand {
  // Broadcast, HandIns, Back: the class panel's 配信, 提出 and its way back (F5, F6, Esc).
  enum class Kind { Key, FullScreen, Save, Record, Open, Broadcast, HandIns, Back } kind = Kind::Key;
  std::string key;  // Key: the key's text, as the keyboard gives it
  RecordCommand command = RecordCommand::Undo;  // Record

  bool operator==(const KeyBarCommand&) const = default;
};

// How the bar looks at a moment.
struct KeyBarLook {
  KeyBarVisibility visibility = KeyBarVisibility::Absent;
  int pressed = -1;           // the button held down, or -1
  bool handlePressed = false;
  int asking = -1;            // the ConfirmedKey button that asks for its second press
  LessonSnapshot lesson;      // the section (which buttons are live) and what is shown
  bool recordKept = false;    // 戻す and 進む are live
  KeyBarSteps steps;          // a prepared lesson being played: 前へ and 次へ
  std::optional<KeyBarClass> teaching;  // a teaching window's class panel: 配信 and 提出
  std::string message;        // a short message over the picture; empty: none

  bool operator==(const KeyBarLook&) const = default;
};

class KeyBar {
 public:
  static constexpr double kRepeatDelayMs = 400;        // a held button's first repeat
  static constexpr double kRepeatIntervalMs = 1000.0 / 15;
  static constexpr double kConfirmMs = 3000;           // how long a question waits for its second press
  static constexpr double kNoteMs = 2500;              // how long a note stays on the picture
  static constexpr double kSavedMessageMs = 4000;      // ... and the result of saving
  static constexpr double kNever = std::numeric_limits<double>::infinity();

  // A bar may start shown, absent, or put away (only its handle, so that a mouse user finds
  // it); until it was once shown, the first touch brings it up.
  explicit KeyBar(KeyBarVisibility visibility = KeyBarVisibility::Absent)
      : visibility_(visibility), everShown_(visibility == KeyBarVisibility::Shown) {}

  KeyBarVisibility visibility() const { return visibility_; }
  // F2 and the handle: shows a bar that is hidden or was never shown, hides a shown one.
  void toggle();
  // The first touch brings up a bar that was never shown; one put away after it was shown
  // stays away. Gives whether the bar appeared.
  bool showForTouch();

  // A pointer goes down, moves, goes up, at (x, y) in the output's pixels as `layout` lays
  // them out (the layout of the bar's present visibility). Each gives whether the event was
  // the bar's: a press on a button, the handle or the bar's panel, and the moves and the
  // lift of such a press. Any other event belongs to the pen.
  bool press(const FrameLayout& layout, double x, double y, double now);
  bool move(const FrameLayout& layout, double x, double y, double now);
  bool lift(double now);
  // The press ends without a lift (the window lost the pointer).
  void cancel();

  // The lesson as it stands now: a held button whose key it no longer reads stops, a
  // question of a button no longer live is taken back.
  void setLesson(const LessonSnapshot& lesson);
  // Whether the lesson's record is kept, which 戻す and 進む act on: dimmed without it.
  void setRecordKept(bool kept);
  // Where a prepared lesson being played stands, shown under 次へ.
  void setSteps(const KeyBarSteps& steps);
  const KeyBarSteps& steps() const { return steps_; }
  // A teaching window's class panel as it stands, which 配信 and 提出 show and act on;
  // nullopt: none.
  void setClass(const std::optional<KeyBarClass>& panel);
  // Shows a message over the picture from now for durationMs, in place of any other.
  void showMessage(std::string text, double now, double durationMs);

  // Brings the bar up to `now`: a held button repeats when its time has come and no key
  // waits for the lesson (keysWaiting), a question lapses after kConfirmMs, a message when
  // its time is up.
  void tick(double now, bool keysWaiting);
  // When tick next has something to do; kNever when nothing is due.
  double nextDue() const;

  // The commands since the last call, in order.
  std::vector<KeyBarCommand> takeCommands();

  KeyBarLook look() const;
  // Changes whenever look() does.
  uint64_t revision() const { return revision_; }

 private:
  enum class Hold { None, Button, Handle, Panel };
  void release();
  void changed() { ++revision_; }
  void activate(int button, double now);
  bool live(int button) const;
  void clearMessage();

  KeyBarVisibility visibility_;
  bool everShown_;
  Hold hold_ = Hold::None;
  int held_ = -1;                 // Hold::Button: the button's row
  double nextRepeat_ = kNever;    // when a held repeating button sends its key again
  double confirmUntil_ = -kNever;  // the asking button waits until then
  int asking_ = -1;
  LessonSnapshot lesson_;
  bool recordKept_ = false;
  KeyBarSteps steps_;
  std::optional<KeyBarClass> class_;
  std::string message_;
  double messageUntil_ = kNever;
  std::vector<KeyBarCommand> commands_;
  uint64_t revision_ = 0;
};

}  // namespace zukei
