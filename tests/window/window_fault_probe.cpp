// A stand-in lesson for the end-to-end test of the fatal-error box: draws a little, waits
// for a key and then faults, as an unhandled error in the lesson would.
#include <stdexcept>

#include "window_session.h"

int main() {
  zukei::WindowSettings settings;
  settings.scale = 1;
  return zukei::runInWindow(settings, [](zukei::Console& console) -> int {
    console.PbSetMcbMain({"ZUKEI", nullptr, {}});
    console.PbSetCurLineDbg(341);
    console.PsLINE(0, 0, 0, 70, 0, 639, 399, 0, 9, 2, 0, 0, 7);
    for (;;) {
      if (console.PfINPUT241(0, 1) == "f") throw std::runtime_error("fault on purpose");
    }
  });
}
