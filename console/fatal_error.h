// The text of the report that ends a run after a fault the lesson did not handle.
#pragma once

#include <cstdint>
#include <string>

namespace zukei {

// "続行不可能なエラーが発生しました <module> [<statement>行]" followed by CR LF.
std::string fatalErrorText(const std::string& moduleName, uint32_t statement);

// The report as one line, without its line end: for a message box or a log line.
std::string fatalErrorLine(const std::string& text);

}  // namespace zukei
