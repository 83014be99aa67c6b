#include "headless_console.h"

namespace zukei {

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
