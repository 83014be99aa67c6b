#include "script_input.h"

#include "console.h"

namespace zukei {

TouchOutcome ScriptInput::touchOutcome(const ScriptToken& token) {
  const bool touch = token.kind == ScriptToken::Kind::Touch;
  if (touches_) return touch ? touches_->touch(token.x, token.y) : touches_->lift();
  TouchOutcome pen;
  pen.kind = TouchOutcome::Kind::Pen;
  pen.x = touch ? token.x : x_;
  pen.y = touch ? token.y : y_;
  pen.down = touch;
  return pen;
}

ScriptInput::Played ScriptInput::play(const ScriptToken& token, std::string& key) {
  switch (token.kind) {
    case ScriptToken::Kind::Key:
      key = token.keyText();
      return Played::Key;
    case ScriptToken::Kind::None:
      return Played::None;
    case ScriptToken::Kind::Move:
      x_ = token.x;
      y_ = token.y;
      return Played::Pointer;
    case ScriptToken::Kind::Press:
      leftDown_ = true;
      return Played::Pointer;
    case ScriptToken::Kind::Release:
      leftDown_ = false;
      return Played::Pointer;
    case ScriptToken::Kind::Touch:
    case ScriptToken::Kind::Lift: {
      TouchOutcome outcome = touchOutcome(token);
      if (outcome.kind == TouchOutcome::Kind::Key) {
        key = std::move(outcome.key);
        return Played::Key;
      }
      if (outcome.kind == TouchOutcome::Kind::Pen) {
        x_ = outcome.x;
        y_ = outcome.y;
        leftDown_ = outcome.down;
      }
      return Played::Pointer;
    }
    case ScriptToken::Kind::Undo:
    case ScriptToken::Kind::Redo:
    case ScriptToken::Kind::Step:
      throw RecordWordMet{token.kind};
  }
  return Played::Pointer;
}

std::string ScriptInput::pollKey() {
  while (next_ < script_.size()) {
    std::string key;
    switch (play(script_[next_++], key)) {
      case Played::Key:
        return key;
      case Played::None:
        return {};
      case Played::Pointer:
        break;
    }
  }
  throw RunEnded{0};
}

std::string ScriptInput::waitKey() {
  while (next_ < script_.size()) {
    std::string key;
    if (play(script_[next_++], key) == Played::Key) return key;
  }
  throw RunEnded{0};
}

int32_t ScriptInput::pointer(int32_t axis) const {
  if (axis == 0) return x_;
  if (axis == 1) return y_;
  return 0;
}

int32_t ScriptInput::button(int32_t button) const {
  // Scripts have only the left button; the right one is always up.
  return button == 0 && leftDown_ ? -1 : 0;
}

}  // namespace zukei
