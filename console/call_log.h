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

#include "console.h"

namespace zukei {

// The words of a log line, each preceded by one space.
void appendLogWord(std::string& line, int32_t value);      // decimal
void appendLogWord(std::string& line, float value);        // C's %.9g
void appendLogWord(std::string& line, std::string_view text);  // quoted, escaped

class LoggingConsole : public Console {
 public:
  // Lines go to out in large writes; flush() or destruction writes the rest.
  LoggingConsole(Console& inner, std::ostream& out);
  ~LoggingConsole() override;
  LoggingConsole(const LoggingConsole&) = delete;
  LoggingConsole& operator=(const LoggingConsole&) = delete;

  void flush();

  void PsWINDOW1(int32_t w1, int32_t w2, float x1, float y1, int32_t w5, float x2,
                 float y2) override;
  void PsCOLOR(int32_t w1, int32_t c1, int32_t c2, int32_t c3, int32_t c4,
               int32_t given) override;
  void PsCLS(int32_t w1, int32_t w2) override;
  void PsLOCATE(int32_t w1, int32_t column, int32_t row, int32_t cursor,
                int32_t given) override;
  void PsPRINTs(int32_t w1) override;
  void PbFldConst(const std::string& text) override;
  void PsPRINT5(int32_t flag) override;
  void PsPRINTend() override;
  void PsLINE(int32_t w1, int32_t w2, float x1, float y1, int32_t w5, float x2, float y2,
              int32_t w8, int32_t colour, int32_t form, int32_t w11, int32_t style,
              int32_t w13) override;
  void PsCIRCLE(int32_t w1, int32_t w2, float x, float y, float r, int32_t colour,
                float ratio, int32_t w8, int32_t w9, int32_t w10, int32_t w11, int32_t w12,
                int32_t w13) override;
  void PsSYMBOL40(int32_t w1, int32_t w2, float x, float y, int32_t scaleX, int32_t scaleY,
                  int32_t colour, int32_t w8, int32_t w9, int32_t w10) override;
  void PsCONNECT(const ConnectBlock& block) override;
  std::string PfINKEY24(int32_t w1) override;
  std::string PfINPUT241(int32_t w1, int32_t w2) override;
  int32_t PfMOUSE1(int32_t w1, int32_t axis) override;
  int32_t PfMOUSE2(int32_t w1, int32_t w2, int32_t button) override;
  std::string PfCHR24(int32_t words, int32_t code) override;
  void PsEND(int32_t w1) override;
  void PbSetCurLineDbg(int32_t statement) override;
  void PbCheckTrapMsg() override;
  void PbSetMcbMain(const ModuleDescription& module) override;
  void PbSetMcb(const ModuleDescription& module) override;

 private:
  // Starts a line with the operation's name and its words.
  template <class... Words>
  void begin(std::string_view name, const Words&... words) {
    line_ = name;
    (appendLogWord(line_, words), ...);
  }
  // Ends the line, after " = value" when the operation gives one.
  void end();
  template <class Value>
  void endWith(const Value& value) {
    line_ += " =";
    appendLogWord(line_, value);
    end();
  }

  Console& inner_;
  std::ostream& out_;
  std::string line_;     // the line being built
  std::string pending_;  // lines not yet written to out_
};

}  // namespace zukei
