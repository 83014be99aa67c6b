// The text of the report that ends a run after a fault the lesson did not handle.
#pragma once

#include <cstdint>
#include <string>

namespace zukei {

// The window title, which the fatal-error box carries too.
constexpr const char* kWindowTitle = "図形の証明 — zukei";

// "続行不可能なエラーが発生しました <module> [<statement>行]" followed by CR LF.
std::string fatalErrorText(const std::string& moduleName, uint32_t statement);

}  // namespace zukei
