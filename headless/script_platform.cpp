#include "script_platform.h"

#include <utility>

namespace zukei {

ScriptPlatform::ScriptPlatform(KeyScript script, const HeadlessOutput& output)
    : script_(std::move(script)), output_(output) {}

OutputSize ScriptPlatform::outputSize() {
  OutputSize size;
  if (output_.width > 0) {
    size.width = output_.width;
    size.height = output_.height;
  } else {
    size.scale = output_.scale;
  }
  return size;
}

void ScriptPlatform::wait(double) {
  checkStop();
  if (next_ == script_.size()) {
    ended_ = true;
    return;
  }
  midPass_ = true;
  for (released_ = next_; released_ < script_.size();) {
    const ScriptToken& token = script_[released_++];
    if (token.isKey() || token.kind == ScriptToken::Kind::None || token.isRecordWord()) {
      midPass_ = false;
      break;
    }
    if (token.kind == ScriptToken::Kind::Touch) break;
  }
}

bool ScriptPlatform::takeEvent(PlatformEvent& event) {
  checkStop();
  if (ended_) {
    event = PlatformEvent{};
    event.kind = PlatformEvent::Kind::Quit;
    return true;
  }
  if (next_ == released_) return false;
  event = eventOf(script_[next_++]);
  return true;
}

PlatformEvent ScriptPlatform::eventOf(const ScriptToken& token) const {
  using Kind = ScriptToken::Kind;
  PlatformEvent event;
  event.ownPass = false;
  if (token.kind == Kind::Key) {
    event.kind = PlatformEvent::Kind::Key;
    event.text = token.keyText();
    return event;
  }
  if (token.kind == Kind::None) {
    event.kind = PlatformEvent::Kind::Idle;
    return event;
  }
  if (token.isRecordWord()) {
    event.kind = PlatformEvent::Kind::Record;
    event.command = token.kind == Kind::Undo       ? RecordCommand::Undo
                    : token.kind == Kind::Redo     ? RecordCommand::Redo
                    : token.kind == Kind::Next     ? RecordCommand::Next
                    : token.kind == Kind::Previous ? RecordCommand::Previous
                                                   : RecordCommand::Step;
    return event;
  }
  event.kind = PlatformEvent::Kind::Pointer;
  event.place = PlatformEvent::Place::Kept;
  switch (token.kind) {
    case Kind::Move:  // in the units the lesson reads, wherever they are
      event.pen = true;
      event.place = PlatformEvent::Place::Units;
      event.x = token.x;
      event.y = token.y;
      break;
    case Kind::Press:
    case Kind::Release:
      event.pen = true;
      event.change = token.kind == Kind::Press ? PlatformEvent::Change::Press
                                               : PlatformEvent::Change::Lift;
      break;
    case Kind::Touch: {
      // A touch lands at (x, y) screen units, pixels of the screen at scale 1: the centre
      // of the unit's square, in the output's pixels.
      const double unit = output_.width > 0 ? 1 : output_.scale;
      event.change = PlatformEvent::Change::Press;
      event.place = PlatformEvent::Place::Pixels;
      event.x = (token.x + 0.5) * unit;
      event.y = (token.y + 0.5) * unit;
      event.left = true;
      break;
    }
    case Kind::Lift:
      event.change = PlatformEvent::Change::Lift;
      break;
    case Kind::Key:
    case Kind::None:
    case Kind::Undo:
    case Kind::Redo:
    case Kind::Step:
    case Kind::Next:
    case Kind::Previous:
      break;
  }
  return event;
}

}  // namespace zukei
