#include "call_log.h"

#include <charconv>

#include "quoted_text.h"

namespace zukei {
namespace {

// Lines are gathered and written in pieces of about this size: a long run logs millions.
constexpr size_t kWriteSize = 1 << 16;

}  // namespace

void appendLogWord(std::string& line, int32_t value) {
  char digits[16];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  line += ' ';
  line.append(digits, result.ptr);
}

void appendLogWord(std::string& line, float value) {
  // to_chars with a precision is printf's %.9g, without printf's locale.
  char digits[32];
  const auto result = std::to_chars(digits, digits + sizeof digits, double(value),
                                    std::chars_format::general, 9);
  line += ' ';
  line.append(digits, result.ptr);
}

void appendLogWord(std::string& line, std::string_view text) {
  line += ' ';
  appendQuoted(line, text);
}

LoggingConsole::LoggingConsole(Console& inner, std::ostream& out) : inner_(inner), out_(out) {
  pending_.reserve(kWriteSize + 256);
}

LoggingConsole::~LoggingConsole() { flush(); }

void LoggingConsole::flush() {
  out_.write(pending_.data(), static_cast<std::streamsize>(pending_.size()));
  out_.flush();
  pending_.clear();
}

void LoggingConsole::end() {
  pending_ += line_;
  pending_ += '\n';
  if (pending_.size() >= kWriteSize) {
    out_.write(pending_.data(), static_cast<std::streamsize>(pending_.size()));
    pending_.clear();
  }
}

void LoggingConsole::PsWINDOW1(int32_t w1, int32_t w2, float x1, float y1, int32_t w5,
                               float x2, float y2) {
  inner_.PsWINDOW1(w1, w2, x1, y1, w5, x2, y2);
  begin("PsWINDOW1", w1, w2, x1, y1, w5, x2, y2);
  end();
}

void LoggingConsole::PsCOLOR(int32_t w1, int32_t c1, int32_t c2, int32_t c3, int32_t c4,
                             int32_t given) {
  inner_.PsCOLOR(w1, c1, c2, c3, c4, given);
  begin("PsCOLOR", w1, c1, c2, c3, c4, given);
  end();
}

void LoggingConsole::PsCLS(int32_t w1, int32_t w2) {
  inner_.PsCLS(w1, w2);
  begin("PsCLS", w1, w2);
  end();
}

void LoggingConsole::PsLOCATE(int32_t w1, int32_t column, int32_t row, int32_t cursor,
                              int32_t given) {
  inner_.PsLOCATE(w1, column, row, cursor, given);
  begin("PsLOCATE", w1, column, row, cursor, given);
  end();
}

void LoggingConsole::PsPRINTs(int32_t w1) {
  inner_.PsPRINTs(w1);
  begin("PsPRINTs", w1);
  end();
}

void LoggingConsole::PbFldConst(const std::string& text) {
  inner_.PbFldConst(text);
  begin("PbFldConst", std::string_view(text));
  end();
}

void LoggingConsole::PsPRINT5(int32_t flag) {
  inner_.PsPRINT5(flag);
  begin("PsPRINT5", flag);
  end();
}

void LoggingConsole::PsPRINTend() {
  inner_.PsPRINTend();
  begin("PsPRINTend");
  end();
}

void LoggingConsole::PsLINE(int32_t w1, int32_t w2, float x1, float y1, int32_t w5, float x2,
                            float y2, int32_t w8, int32_t colour, int32_t form, int32_t w11,
                            int32_t style, int32_t w13) {
  inner_.PsLINE(w1, w2, x1, y1, w5, x2, y2, w8, colour, form, w11, style, w13);
  begin("PsLINE", w1, w2, x1, y1, w5, x2, y2, w8, colour, form, w11, style, w13);
  end();
}

void LoggingConsole::PsCIRCLE(int32_t w1, int32_t w2, float x, float y, float r,
                              int32_t colour, float ratio, int32_t w8, int32_t w9,
                              int32_t w10, int32_t w11, int32_t w12, int32_t w13) {
  inner_.PsCIRCLE(w1, w2, x, y, r, colour, ratio, w8, w9, w10, w11, w12, w13);
  begin("PsCIRCLE", w1, w2, x, y, r, colour, ratio, w8, w9, w10, w11, w12, w13);
  end();
}

void LoggingConsole::PsSYMBOL40(int32_t w1, int32_t w2, float x, float y, int32_t scaleX,
                                int32_t scaleY, int32_t colour, int32_t w8, int32_t w9,
                                int32_t w10) {
  inner_.PsSYMBOL40(w1, w2, x, y, scaleX, scaleY, colour, w8, w9, w10);
  begin("PsSYMBOL40", w1, w2, x, y, scaleX, scaleY, colour, w8, w9, w10);
  end();
}

void LoggingConsole::PsCONNECT(const ConnectBlock& block) {
  inner_.PsCONNECT(block);
  // The block's 20 words in address order.
  begin("PsCONNECT", block.listWords, block.pointCount);
  for (int32_t flag : block.flags) appendLogWord(line_, flag);
  appendLogWord(line_, block.colour);
  for (const ConnectPoint& point : block.points) {
    appendLogWord(line_, point.y);
    appendLogWord(line_, point.x);
    appendLogWord(line_, point.zero);
  }
  appendLogWord(line_, block.terminator);
  end();
}

std::string LoggingConsole::PfINKEY24(int32_t w1) {
  std::string key = inner_.PfINKEY24(w1);
  begin("PfINKEY24", w1);
  endWith(std::string_view(key));
  return key;
}

std::string LoggingConsole::PfINPUT241(int32_t w1, int32_t w2) {
  std::string key = inner_.PfINPUT241(w1, w2);
  begin("PfINPUT241", w1, w2);
  endWith(std::string_view(key));
  return key;
}

int32_t LoggingConsole::PfMOUSE1(int32_t w1, int32_t axis) {
  const int32_t value = inner_.PfMOUSE1(w1, axis);
  begin("PfMOUSE1", w1, axis);
  endWith(value);
  return value;
}

int32_t LoggingConsole::PfMOUSE2(int32_t w1, int32_t w2, int32_t button) {
  const int32_t value = inner_.PfMOUSE2(w1, w2, button);
  begin("PfMOUSE2", w1, w2, button);
  endWith(value);
  return value;
}

std::string LoggingConsole::PfCHR24(int32_t words, int32_t code) {
  return inner_.PfCHR24(words, code);
}

void LoggingConsole::PsEND(int32_t w1) {
  inner_.PsEND(w1);
  begin("PsEND", w1);
  end();
}

void LoggingConsole::PbSetCurLineDbg(int32_t statement) {
  inner_.PbSetCurLineDbg(statement);
  begin("PbSetCurLineDbg", statement);
  end();
}

void LoggingConsole::PbCheckTrapMsg() { inner_.PbCheckTrapMsg(); }

void LoggingConsole::PbSetMcbMain(const ModuleDescription& module) {
  inner_.PbSetMcbMain(module);
  begin("PbSetMcbMain", std::string_view(module.name));
  end();
}

void LoggingConsole::PbSetMcb(const ModuleDescription& module) {
  inner_.PbSetMcb(module);
  begin("PbSetMcb", std::string_view(module.name));
  end();
}

}  // namespace zukei
