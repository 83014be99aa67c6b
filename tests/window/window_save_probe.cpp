// A stand-in lesson for the tests of signals during 保存: draws a board, presses Ctrl+S once
// at a scale whose picture takes a while to write, and waits for a key once it is saved.
#include "window_console.h"
#include "window_session.h"
#include "window_test_events.h"

int main() {
  zukei::WindowSettings settings;
  settings.scale = 4;
  return zukei::runInWindow(settings, [](zukei::Console& console) -> int {
    auto& window = static_cast<zukei::WindowConsole&>(console);
    console.PsLINE(0, 0, 0, 70, 0, 639, 399, 0, 9, 2, 0, 0, 7);
    console.PsCIRCLE(0, 0, 320, 200, 30, 11, 1.0f, 0, 0, 1, 0, 0, 1);
    zukei::test::pushKey(SDLK_s, KMOD_LCTRL);
    do {
      zukei::test::pushWakeUp();
      console.PfINKEY24(0);
    } while (window.saving());
    for (;;) console.PfINPUT241(0, 1);
  });
}
