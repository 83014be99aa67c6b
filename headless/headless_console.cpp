#include "headless_console.h"


namespace zukei {
namespace {

// A script has no clock: every touch happens at the same moment, so a held button gives
// its key once and 終了's question never lapses before the second touch.
constexpr double kScriptTime = 0;

}  // namespace

HeadlessConsole::HeadlessConsole(KeyScript script, const HeadlessOutput& output)
    : output_(output),
      input_(std::move(script)),
      frame_(output.keyBar ? KeyBarVisibility::Shown : KeyBarVisibility::Absent) {
  if (output_.width > 0) {
    frame_.setPlace(output_.place);
    frame_.resize(output_.width, output_.height, 1);
  } else {
    frame_.fixScale(output_.scale, 1);
  }
  frame_.follow(&lessonView());
  input_.setTouches(this);
}

void HeadlessConsole::composeOutput(Image& out) {
  if (!output_.wholeScreen()) {
    screen().compose(output_.scale, out);
    return;
  }
  composer_.compose(screen(), frame_.layout(), frame_.look(), out);
}

TouchOutcome HeadlessConsole::touch(int32_t x, int32_t y) {
  // The centre of the unit's square, in the screen's pixels.
  const double unit = output_.width > 0 ? 1 : output_.scale;
  const double px = (x + 0.5) * unit;
  const double py = (y + 0.5) * unit;
  TouchOutcome outcome;
  if (frame_.press(px, py, kScriptTime)) {
    for (const KeyBarCommand& command : frame_.takeCommands()) {
      // Full screen and saving have no meaning without a screen; a key is the key.
      if (command.kind == KeyBarCommand::Kind::Key) {
        outcome.kind = TouchOutcome::Kind::Key;
        outcome.key = command.key;
      }
    }
    return outcome;
  }
  const PointerUnits units = pointerUnits(frame_.layout().picture, px, py);
  outcome.kind = TouchOutcome::Kind::Pen;
  outcome.x = units.x;
  outcome.y = units.y;
  outcome.down = true;
  return outcome;
}

TouchOutcome HeadlessConsole::lift() {
  TouchOutcome outcome;
  if (frame_.lift(kScriptTime)) return outcome;
  outcome.kind = TouchOutcome::Kind::Pen;
  outcome.x = input_.pointer(0);
  outcome.y = input_.pointer(1);
  outcome.down = false;
  return outcome;
}

std::string HeadlessConsole::PfINKEY24(int32_t) {
  checkStop();
  return input_.pollKey();
}

std::string HeadlessConsole::PfINPUT241(int32_t, int32_t) {
  checkStop();
  return input_.waitKey();
}

int32_t HeadlessConsole::PfMOUSE1(int32_t, int32_t axis) { return input_.pointer(axis); }

int32_t HeadlessConsole::PfMOUSE2(int32_t, int32_t, int32_t button) {
  return input_.button(button);
}

}  // namespace zukei
