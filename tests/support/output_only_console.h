// A drawing console with no input: no key is ever pending and the mouse stays at (0, 0)
// with its buttons up. For tests and tools that only draw.
#pragma once

#include "drawing_console.h"

namespace zukei::test {

class OutputOnlyConsole : public DrawingConsole {
 public:
  std::string PfINKEY24(int32_t) override { return {}; }
  std::string PfINPUT241(int32_t, int32_t) override { return {}; }
  int32_t PfMOUSE1(int32_t, int32_t) override { return 0; }
  int32_t PfMOUSE2(int32_t, int32_t, int32_t) override { return 0; }
};

}  // namespace zukei::test
