// The keys as the lesson reads them: one-character texts, the arrows as the characters 28
// to 31. Every source of keys (key scripts, the window, the browser) gives these.
#pragma once

#include <string>
#include <string_view>

namespace zukei {

inline const std::string kKeyRight = "\x1c";
inline const std::string kKeyLeft = "\x1d";
inline const std::string kKeyUp = "\x1e";
inline const std::string kKeyDown = "\x1f";

inline bool isArrowKey(std::string_view key) {
  return key == kKeyRight || key == kKeyLeft || key == kKeyUp || key == kKeyDown;
}

}  // namespace zukei
