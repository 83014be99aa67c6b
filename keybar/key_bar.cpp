#include "key_bar.h"

#include <utility>

#include "key_bar_live.h"
#include "key_bar_table.h"

namespace zukei {

void KeyBar::toggle() {
  release();
  visibility_ = visibility_ == KeyBarVisibility::Shown ? KeyBarVisibility::Hidden
                                                       : KeyBarVisibility::Shown;
  everShown_ = true;
  changed();
}

bool KeyBar::showForTouch() {
  if (visibility_ == KeyBarVisibility::Shown || everShown_) return false;
  visibility_ = KeyBarVisibility::Shown;
  everShown_ = true;
  changed();
  return true;
}

bool KeyBar::press(const FrameLayout& layout, double x, double y, double now) {
  release();  // a press without the lift of the one before: that one is over
  const FrameTarget target = hitTest(layout, x, y);
  switch (target.kind) {
    case FrameTarget::Kind::Picture:
      return false;
    case FrameTarget::Kind::Bar:
      hold_ = Hold::Panel;
      return true;
    case FrameTarget::Kind::Handle:
      toggle();
      hold_ = Hold::Handle;
      changed();
      return true;
    case FrameTarget::Kind::Button:
      clearMessage();
      if (!live(target.button)) {
        // Nothing under the finger moves or lights: the note says why.
        hold_ = Hold::Panel;
        asking_ = -1;
        showMessage(std::string(keyBarNotHereMessage()), now, kNoteMs);
        return true;
      }
      hold_ = Hold::Button;
      held_ = target.button;
      activate(target.button, now);
      changed();
      return true;
  }
  return false;
}

void KeyBar::activate(int button, double now) {
  const KeyBarButton& row = keyBarButtons(true)[size_t(button)];
  // Any other press takes back a question: it is asked again next time.
  const bool answers = asking_ == button && now < confirmUntil_;
  asking_ = -1;
  switch (row.action) {
    case KeyBarAction::Key:
      commands_.push_back({KeyBarCommand::Kind::Key, std::string(row.key)});
      break;
    case KeyBarAction::RepeatingKey:
      commands_.push_back({KeyBarCommand::Kind::Key, std::string(row.key)});
      nextRepeat_ = now + kRepeatDelayMs;
      break;
    case KeyBarAction::ConfirmedKey:
      if (answers) {
        commands_.push_back({KeyBarCommand::Kind::Key, std::string(row.key)});
      } else {
        asking_ = button;
        confirmUntil_ = now + kConfirmMs;
        showMessage(std::string(row.questionMessage), now, kConfirmMs);
      }
      break;
    case KeyBarAction::FullScreen:
      commands_.push_back({KeyBarCommand::Kind::FullScreen, {}});
      break;
    case KeyBarAction::Save:
      commands_.push_back({KeyBarCommand::Kind::Save, {}});
      break;
    case KeyBarAction::Open:
      commands_.push_back({KeyBarCommand::Kind::Open, {}});
      break;
    case KeyBarAction::Undo:
      commands_.push_back({KeyBarCommand::Kind::Record, {}, RecordCommand::Undo});
      break;
    case KeyBarAction::Redo:
      commands_.push_back({KeyBarCommand::Kind::Record, {}, RecordCommand::Redo});
      break;
    case KeyBarAction::PreviousStep:
      commands_.push_back({KeyBarCommand::Kind::Record, {}, RecordCommand::Previous});
      break;
    case KeyBarAction::NextStep:
      commands_.push_back({KeyBarCommand::Kind::Record, {}, RecordCommand::Next});
      break;
    case KeyBarAction::Broadcast:
      commands_.push_back({KeyBarCommand::Kind::Broadcast, {}});
      break;
    case KeyBarAction::HandIns:
      // Over the list or 注目 the same button takes the teacher back to their own board.
      commands_.push_back({class_ && class_->boardsShown ? KeyBarCommand::Kind::Back
                                                         : KeyBarCommand::Kind::HandIns,
                           {}});
      break;
  }
}

bool KeyBar::move(const FrameLayout& layout, double x, double y, double) {
  switch (hold_) {
    case Hold::None:
      return false;
    case Hold::Button:
      // Sliding off a button lets it go: it stops repeating and stays let go.
      if (size_t(held_) >= layout.buttons.size() ||
          !layout.buttons[size_t(held_)].contains(x, y)) {
        release();
        hold_ = Hold::Panel;
      }
      return true;
    case Hold::Handle:
    case Hold::Panel:
      return true;
  }
  return true;
}

bool KeyBar::lift(double) {
  if (hold_ == Hold::None) return false;
  release();
  return true;
}

void KeyBar::cancel() { release(); }

void KeyBar::release() {
  if (hold_ == Hold::Button || hold_ == Hold::Handle) changed();
  hold_ = Hold::None;
  held_ = -1;
  nextRepeat_ = kNever;
}

bool KeyBar::live(int button) const {
  return keyBarButtonLive(keyBarButtons(true)[size_t(button)], lesson_.section, recordKept_,
                          steps_);
}

void KeyBar::setLesson(const LessonSnapshot& lesson) {
  if (lesson == lesson_) return;
  lesson_ = lesson;
  if (hold_ == Hold::Button && !live(held_)) {
    release();
    hold_ = Hold::Panel;
  }
  if (asking_ >= 0 && !live(asking_)) {
    asking_ = -1;
    clearMessage();
  }
  changed();
}

void KeyBar::setRecordKept(bool kept) {
  if (kept == recordKept_) return;
  recordKept_ = kept;
  changed();
}

void KeyBar::setSteps(const KeyBarSteps& steps) {
  if (steps == steps_) return;
  steps_ = steps;
  if (hold_ == Hold::Button && !live(held_)) {
    release();
    hold_ = Hold::Panel;
  }
  changed();
}

void KeyBar::setClass(const std::optional<KeyBarClass>& panel) {
  if (panel == class_) return;
  class_ = panel;
  changed();
}

void KeyBar::showMessage(std::string text, double now, double durationMs) {
  message_ = std::move(text);
  messageUntil_ = now + durationMs;
  changed();
}

void KeyBar::clearMessage() {
  if (message_.empty()) return;
  message_.clear();
  messageUntil_ = kNever;
  changed();
}

void KeyBar::tick(double now, bool keysWaiting) {
  if (asking_ >= 0 && now >= confirmUntil_) {
    asking_ = -1;
    changed();
  }
  if (!message_.empty() && now >= messageUntil_) clearMessage();
  if (hold_ != Hold::Button || now < nextRepeat_ || keysWaiting) return;
  commands_.push_back(
      {KeyBarCommand::Kind::Key, std::string(keyBarButtons(true)[size_t(held_)].key)});
  // On time, the repeats keep their pace; after a wait for the lesson, the next one is a
  // whole interval away, so no burst follows.
  nextRepeat_ += kRepeatIntervalMs;
  if (nextRepeat_ <= now) nextRepeat_ = now + kRepeatIntervalMs;
}

double KeyBar::nextDue() const {
  double due = hold_ == Hold::Button ? nextRepeat_ : kNever;
  if (asking_ >= 0 && confirmUntil_ < due) due = confirmUntil_;
  if (!message_.empty() && messageUntil_ < due) due = messageUntil_;
  return due;
}

std::vector<KeyBarCommand> KeyBar::takeCommands() { return std::exchange(commands_, {}); }

KeyBarLook KeyBar::look() const {
  KeyBarLook look;
  look.visibility = visibility_;
  look.pressed = hold_ == Hold::Button ? held_ : -1;
  look.handlePressed = hold_ == Hold::Handle;
  look.asking = asking_;
  look.lesson = lesson_;
  look.recordKept = recordKept_;
  look.steps = steps_;
  look.teaching = class_;
  look.message = message_;
  return look;
}

}  // namespace zukei
