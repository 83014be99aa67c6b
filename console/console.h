// The console interface: every operation the lesson calls, one virtual function each, as
// console_operations.h lists them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "console_operations.h"

namespace zukei {

// One vertex of a PsCONNECT block, in the block's own word order.
struct ConnectPoint {
  float y = 0;
  float x = 0;
  int32_t zero = 0;
};

// The 20-word block PsCONNECT takes, in address order.
struct ConnectBlock {
  int32_t listWords = 0;            // words in the point list (13 for four points)
  int32_t pointCount = 0;           // points in the list
  std::array<int32_t, 4> flags{};   // -1, 0, 0, -1
  int32_t colour = 0;
  std::array<ConnectPoint, 4> points{};  // last point first
  int32_t terminator = 0;
};

// One lesson variable as the module description names it.
struct ModuleVariable {
  const char* name;
  enum class Type { Real, Text } type;
  const void* place;
};

// What the lesson registers with the console: its name (shown by the fatal-error report),
// the place of its state and a table of its variables.
struct ModuleDescription {
  std::string name;
  const void* state = nullptr;
  std::vector<ModuleVariable> variables;
};

// Thrown by a console when the run ends from outside the lesson: the key script ran out,
// the window was closed, SIGTERM arrived. Not a fault; carries the exit status.
struct RunEnded {
  int status = 0;
};

class Console {
 public:
  virtual ~Console() = default;

#define ZUKEI_DECLARE_OPERATION(Result, Name, Parameters, Arguments) \
  virtual Result Name Parameters = 0;
  ZUKEI_CONSOLE_OPERATIONS(ZUKEI_DECLARE_OPERATION)
#undef ZUKEI_DECLARE_OPERATION
};

}  // namespace zukei
