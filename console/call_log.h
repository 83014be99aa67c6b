// The call log: a console that passes every operation on to another console and writes one
// line per operation, in call order, e.g.
//
//   PsLINE 0 0 0 70 0 639 399 0 0 2 0 0 7
//   PfINKEY24 0 = "\x1c"
//
// PbCheckTrapMsg and PfCHR24 leave no line. A call that throws (the run ending inside an
// input operation) leaves no line either, since it did not happen for the lesson.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>

#include "console.h"

namespace zukei {

// The words of a log line, each preceded by one space.
void appendLogWord(std::string& line, int32_t value);      // decimal
void appendLogWord(std::string& line, float value);        // C's %.9g
void appendLogWord(std::string& line, std::string_view text);  // quoted, escaped
void appendLogWord(std::string& line, const std::string& text);  // quoted, escaped
void appendLogWord(std::string& line, const ConnectBlock& block);  // its 20 words in order
void appendLogWord(std::string& line, const ModuleDescription& module);  // its name, quoted

class LoggingConsole : public Console {
 public:
  // Lines go to out in large writes; flush() or destruction writes the rest.
  LoggingConsole(Console& inner, std::ostream& out);
  ~LoggingConsole() override;
  LoggingConsole(const LoggingConsole&) = delete;
  LoggingConsole& operator=(const LoggingConsole&) = delete;

  void flush();

  ZUKEI_CONSOLE_OPERATIONS(ZUKEI_OVERRIDE_OPERATION)

 private:
  // Runs the operation on the inner console, then logs its line: the name, the words and,
  // for an operation that gives a value, " = value". The run ending inside the call throws
  // past the log, so that call leaves no line.
  template <class Result, bool kLogged, class Call, class... Words>
  Result record(std::string_view name, Call&& call, const Words&... words) {
    if constexpr (std::is_void_v<Result>) {
      call();
      if constexpr (kLogged) {
        begin(name, words...);
        end();
      }
    } else {
      Result value = call();
      if constexpr (kLogged) {
        begin(name, words...);
        line_ += " =";
        appendLogWord(line_, value);
        end();
      }
      return value;
    }
  }
  // The statement-by-statement check and the character code's text leave no line: they
  // are the runtime's, not the lesson's steps.
  static constexpr bool isLogged(std::string_view name) {
    return name != "PbCheckTrapMsg" && name != "PfCHR24";
  }
  // Starts a line with the operation's name and its words.
  template <class... Words>
  void begin(std::string_view name, const Words&... words) {
    line_ = name;
    (appendLogWord(line_, words), ...);
  }
  void end();  // ends the line and queues it for writing

  Console& inner_;
  std::ostream& out_;
  std::string line_;     // the line being built
  std::string pending_;  // lines not yet written to out_
};

}  // namespace zukei
