// Small consoles for the headless tests: one that does nothing and gives fixed input, one
// that lets a test make any operation throw.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "console.h"

namespace zukei::testing {

class QuietConsole : public Console {
 public:
  std::string key;          // what PfINKEY24 and PfINPUT241 give
  int32_t mouse = 0;        // what PfMOUSE1 and PfMOUSE2 give
  std::function<void(const char* operation)> before;  // called first by every operation

#define ZUKEI_QUIET_OPERATION(Result, Name, Parameters, Arguments) \
  Result Name Parameters override {                                \
    if (before) before(#Name);                                     \
    return answer<Result>(#Name ZUKEI_QUIET_WORDS Arguments);      \
  }
#define ZUKEI_QUIET_WORDS(...) __VA_OPT__(, ) __VA_ARGS__
  ZUKEI_CONSOLE_OPERATIONS(ZUKEI_QUIET_OPERATION)
#undef ZUKEI_QUIET_WORDS
#undef ZUKEI_QUIET_OPERATION

 private:
  // The input operations give the fixed input, PfCHR24 the character of its code; the rest
  // give nothing.
  template <class Result, class... Words>
  Result answer(std::string_view name, const Words&... words) {
    if constexpr (std::is_same_v<Result, std::string>) {
      const int32_t list[] = {words...};  // every word of a text-giving operation is a number
      if (name == "PfCHR24") return std::string(1, char(list[sizeof...(Words) - 1]));
      return key;
    } else if constexpr (std::is_same_v<Result, int32_t>) {
      (void(words), ...);
      return mouse;
    } else {
      (void(words), ...);
    }
  }
};

}  // namespace zukei::testing
