// A drawing console with no input: no key is ever pending and the mouse stays at (0, 0)
// with its buttons up. For tests and tools that only draw.
#pragma once

#include "drawing_console.h"
#include "null_console.h"

namespace zukei::test {

class OutputOnlyConsole : public DrawingConsole {
 public:
  ZUKEI_INPUT_OPERATIONS(ZUKEI_NULL_OPERATION)
};

}  // namespace zukei::test
