#include "key_bar.h"

#include <utility>

#include "key_bar_table.h"

namespace zukei {

void KeyBar::toggle() {
  release();
  visibility_ = visibility_ == KeyBarVisibility::Shown ? KeyBarVisibility::Hidden
                                                       : KeyBarVisibility::Shown;
  changed();
}

bool KeyBar::showForTouch() {
  if (visibility_ != KeyBarVisibility::Absent) return false;
  visibility_ = KeyBarVisibility::Shown;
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
      hold_ = Hold::Button;
      held_ = target.button;
      activate(target.button, now);
      changed();
      return true;
  }
  return false;
}

void KeyBar::activate(int button, double now) {
  const KeyBarButton& row = keyBarButtons()[size_t(button)];
  // Any other press takes back the question of 終了: it asks again next time.
  if (row.action != KeyBarAction::ConfirmedKey) confirming_ = false;
  switch (row.action) {
    case KeyBarAction::Key:
      commands_.push_back({KeyBarCommand::Kind::Key, std::string(row.key)});
      break;
    case KeyBarAction::RepeatingKey:
      commands_.push_back({KeyBarCommand::Kind::Key, std::string(row.key)});
      nextRepeat_ = now + kRepeatDelayMs;
      break;
    case KeyBarAction::ConfirmedKey:
      if (confirming_ && now < confirmUntil_) {
        confirming_ = false;
        commands_.push_back({KeyBarCommand::Kind::Key, std::string(row.key)});
      } else {
        confirming_ = true;
        confirmUntil_ = now + kConfirmMs;
      }
      break;
    case KeyBarAction::FullScreen:
      commands_.push_back({KeyBarCommand::Kind::FullScreen, {}});
      break;
    case KeyBarAction::Save:
      commands_.push_back({KeyBarCommand::Kind::Save, {}});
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

void KeyBar::tick(double now, bool keysWaiting) {
  if (confirming_ && now >= confirmUntil_) {
    confirming_ = false;
    changed();
  }
  if (hold_ != Hold::Button || now < nextRepeat_ || keysWaiting) return;
  commands_.push_back({KeyBarCommand::Kind::Key, std::string(keyBarButtons()[size_t(held_)].key)});
  // On time, the repeats keep their pace; after a wait for the lesson, the next one is a
  // whole interval away, so no burst follows.
  nextRepeat_ += kRepeatIntervalMs;
  if (nextRepeat_ <= now) nextRepeat_ = now + kRepeatIntervalMs;
}

double KeyBar::nextDue() const {
  double due = hold_ == Hold::Button ? nextRepeat_ : kNever;
  if (confirming_ && confirmUntil_ < due) due = confirmUntil_;
  return due;
}

std::vector<KeyBarCommand> KeyBar::takeCommands() { return std::exchange(commands_, {}); }

KeyBarLook KeyBar::look() const {
  KeyBarLook look;
  look.visibility = visibility_;
  look.pressed = hold_ == Hold::Button ? held_ : -1;
  look.handlePressed = hold_ == Hold::Handle;
  look.confirming = confirming_;
  return look;
}

}  // namespace zukei
