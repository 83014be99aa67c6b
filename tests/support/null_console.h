// Operations that do nothing and give an empty answer, generated from the one list of
// operations: a test console derives from NullConsole, or declares some operations with
// ZUKEI_NULL_OPERATION, and writes out only the operations it watches.
#pragma once

#include <string>

#include "console.h"

namespace zukei::testing {

template <class... Words>
constexpr void ignoreWords(const Words&...) {}

}  // namespace zukei::testing

#define ZUKEI_NULL_OPERATION(Result, Name, Parameters, Arguments) \
  Result Name Parameters override {                               \
    ::zukei::testing::ignoreWords Arguments;                      \
    return Result();                                              \
  }

namespace zukei::testing {

class NullConsole : public Console {
 public:
  ZUKEI_CONSOLE_OPERATIONS(ZUKEI_NULL_OPERATION)
};

}  // namespace zukei::testing
