/*
 * Builds the fatal-error report with its CR LF, and strips that ending where a single line is
 * wanted.
 */
#include "fatal_error.h"

namespace zukei {

std::string fatalErrorText(const std::string& moduleName, uint32_t statement) {
  return "続行不可能なエラーが発生しました " + moduleName + " [" + std::to_string(statement) +
         "行]\r\n";
}

std::string fatalErrorLine(const std::string& text) {
  // Works on a copy; text made only of line ends gives an empty string.
  std::string line = text;
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  return line;
}

}  // namespace zukei
