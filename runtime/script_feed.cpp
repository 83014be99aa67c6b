#include "script_feed.h"

namespace zukei {

void ScriptFeed::release() {
  midPass_ = true;
  for (released_ = next_; released_ < script_.size();) {
    const ScriptToken::Kind kind = script_[released_++].kind;
    const ScriptToken& token = script_[released_ - 1];
    if (token.isKey() || kind == ScriptToken::Kind::None || token.isRecordWord()) {
      midPass_ = false;
      break;
    }
    if (kind == ScriptToken::Kind::Touch) break;
  }
}

bool ScriptFeed::take(PlatformEvent& event) {
  if (next_ == released_) return false;
  event = eventOf(script_[next_++]);
  return true;
}

PlatformEvent ScriptFeed::eventOf(const ScriptToken& token) const {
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
                    : token.kind == Kind::Clear    ? RecordCommand::Clear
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
    case Kind::Touch:
      // A touch lands at (x, y) screen units: the centre of the unit's square, in the
      // output's pixels.
      event.change = PlatformEvent::Change::Press;
      event.place = PlatformEvent::Place::Pixels;
      event.x = (token.x + 0.5) * touchUnit_;
      event.y = (token.y + 0.5) * touchUnit_;
      event.left = true;
      break;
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
    case Kind::Clear:
      break;
  }
  return event;
}

}  // namespace zukei
