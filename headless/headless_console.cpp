/*
 * Joins the script's platform and the runtime into one console.
 */
#include "headless_console.h"

#include <utility>

namespace zukei {

// ScriptPlatform is the first base, so it is already built when RuntimeConsole receives it.
HeadlessConsole::HeadlessConsole(KeyScript script, const HeadlessOutput& output)
    : ScriptPlatform(std::move(script), output),
      RuntimeConsole(static_cast<Platform&>(*this),
                     output.startingBar()),
      output_(output) {}

void HeadlessConsole::composeOutput(Image& out) {
  if (!output_.wholeScreen()) {
    screen().compose(output_.scale, out);
    return;
  }
  RuntimeConsole::composeOutput(out);
}

}  // namespace zukei
