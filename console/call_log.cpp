/*
 * Turns logged console calls into text lines and hands them to the stream in blocks of about 64
 * KiB. The operation list expands into one override per operation, each passing record() a lambda
 * that calls the inner console. When that returns, the appendLogWord overload for each argument's
 * type adds to line_, and end() moves the line into pending_.
 */
#include "call_log.h"

#include <charconv>

#include "quoted_text.h"

namespace zukei {
namespace {

// Lines are gathered and written in pieces of about this size: a long run logs millions.
constexpr size_t kWriteSize = 1 << 16;

}  // namespace

void appendLogWord(std::string& line, int32_t value) {
  // The longest value, -2147483648, takes 11 characters; to_chars writes no terminating NUL, so
  // result.ptr marks the end.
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

void appendLogWord(std::string& line, const std::string& text) {
  // The explicit view selects the quoting overload; passing text itself would recurse forever.
  appendLogWord(line, std::string_view(text));
}

// Word count: 2 + 4 flags + colour + 4 points of 3 + terminator = 20.
void appendLogWord(std::string& line, const ConnectBlock& block) {
  appendLogWord(line, block.listWords);
  appendLogWord(line, block.pointCount);
  for (int32_t flag : block.flags) appendLogWord(line, flag);
  appendLogWord(line, block.colour);
  for (const ConnectPoint& point : block.points) {
    appendLogWord(line, point.y);
    appendLogWord(line, point.x);
    appendLogWord(line, point.zero);
  }
  appendLogWord(line, block.terminator);
}

void appendLogWord(std::string& line, const ModuleDescription& module) {
  appendLogWord(line, std::string_view(module.name));
}

LoggingConsole::LoggingConsole(Console& inner, std::ostream& out) : inner_(inner), out_(out) {
  pending_.reserve(kWriteSize + 256);
}

// Writes to out_, so the stream must outlive this console.
LoggingConsole::~LoggingConsole() { flush(); }

void LoggingConsole::flush() {
  out_.write(pending_.data(), static_cast<std::streamsize>(pending_.size()));
  out_.flush();
  pending_.clear();
}

void LoggingConsole::end() {
  pending_ += line_;
  pending_ += '\n';
  // Tested after appending, so pending_ can pass kWriteSize by one line, which the reserved extra
  // 256 bytes usually absorb.
  if (pending_.size() >= kWriteSize) {
    out_.write(pending_.data(), static_cast<std::streamsize>(pending_.size()));
    pending_.clear();
  }
}

#define ZUKEI_LOG_OPERATION(Result, Name, Parameters, Arguments) \
  Result LoggingConsole::Name Parameters {                        \
    return record<Result, isLogged(#Name)>(                       \
        #Name, [&]() -> Result { return inner_.Name Arguments; }  \
        ZUKEI_LOG_WORDS Arguments);                               \
  }
// __VA_OPT__ drops the comma for an operation without arguments, such as PsPRINTend.
#define ZUKEI_LOG_WORDS(...) __VA_OPT__(, ) __VA_ARGS__
ZUKEI_CONSOLE_OPERATIONS(ZUKEI_LOG_OPERATION)
#undef ZUKEI_LOG_WORDS
#undef ZUKEI_LOG_OPERATION

}  // namespace zukei
