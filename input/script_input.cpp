#include "script_input.h"

#include "console.h"

namespace zukei {

void ScriptInput::apply(const ScriptToken& token) {
  switch (token.kind) {
    case ScriptToken::Kind::Move:
      x_ = token.x;
      y_ = token.y;
      break;
    case ScriptToken::Kind::Press:
      leftDown_ = true;
      break;
    case ScriptToken::Kind::Release:
      leftDown_ = false;
      break;
    case ScriptToken::Kind::Key:
    case ScriptToken::Kind::None:
      break;
  }
}

std::string ScriptInput::pollKey() {
  while (next_ < script_.size()) {
    const ScriptToken& token = script_[next_++];
    if (token.isMouse()) {
      apply(token);
      continue;
    }
    return token.keyText();  // the empty text for "none"
  }
  throw RunEnded{0};
}

std::string ScriptInput::waitKey() {
  while (next_ < script_.size()) {
    const ScriptToken& token = script_[next_++];
    apply(token);
    if (token.isKey()) return token.keyText();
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
