/*
 * Feeds script events to whoever polls: wait() releases the next tokens and takeEvent() hands them
 * out.
 */
#include "script_platform.h"

#include <utility>

namespace zukei {

ScriptPlatform::ScriptPlatform(KeyScript script, const HeadlessOutput& output)
    : output_(output), feed_(std::move(script), output.width > 0 ? 1 : output.scale) {}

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
  // The end takes one more wait after the last token is taken; from then on takeEvent() gives
  // Quit, unless a stop request throws first.
  if (feed_.allTaken()) {
    ended_ = true;
    return;
  }
  feed_.release();
}

bool ScriptPlatform::takeEvent(PlatformEvent& event) {
  checkStop();
  if (ended_) {
    event = PlatformEvent{};
    event.kind = PlatformEvent::Kind::Quit;
    return true;
  }
  return feed_.take(event);
}

}  // namespace zukei
