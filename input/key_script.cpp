#include "key_script.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <optional>

#include "interruptible_io.h"
#include "lesson_keys.h"
#include "png_text.h"
#include "quoted_text.h"

namespace zukei {
namespace {

struct NamedToken {
  std::string_view word;
  ScriptToken::Kind kind;
  const std::string& key;  // the key's text for Kind::Key
};

const std::string kNoKey;
const std::string kKeySpace = " ";
const std::string kKeyHash = "#";
const NamedToken kNamedTokens[] = {
    {"right", ScriptToken::Kind::Key, kKeyRight},
    {"left", ScriptToken::Kind::Key, kKeyLeft},
    {"up", ScriptToken::Kind::Key, kKeyUp},
    {"down", ScriptToken::Kind::Key, kKeyDown},
    {"space", ScriptToken::Kind::Key, kKeySpace},
    {"hash", ScriptToken::Kind::Key, kKeyHash},
    {"none", ScriptToken::Kind::None, kNoKey},
    {"press", ScriptToken::Kind::Press, kNoKey},
    {"release", ScriptToken::Kind::Release, kNoKey},
    {"lift", ScriptToken::Kind::Lift, kNoKey},
    {"undo", ScriptToken::Kind::Undo, kNoKey},
    {"redo", ScriptToken::Kind::Redo, kNoKey},
    {"step", ScriptToken::Kind::Step, kNoKey},
    {"next", ScriptToken::Kind::Next, kNoKey},
    {"previous", ScriptToken::Kind::Previous, kNoKey},
};

// An idle run as a record writes it: "none*N", N polls that find no key.
constexpr std::string_view kRepeatedNone = "none*";

// The tokens followed by two coordinates.
struct PointToken {
  std::string_view word;
  ScriptToken::Kind kind;
};

constexpr PointToken kPointTokens[] = {
    {"move", ScriptToken::Kind::Move},
    {"touch", ScriptToken::Kind::Touch},
};

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// Error messages show at most this many bytes of a token, so they stay one short line.
constexpr size_t kShownTokenBytes = 40;

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

struct Word {
  std::string_view text;
  int64_t line;
};

// Splits the text into words, dropping white space and comments.
class WordReader {
 public:
  explicit WordReader(std::string_view text) : text_(text) {
    if (text_.substr(0, kByteOrderMark.size()) == kByteOrderMark) pos_ = kByteOrderMark.size();
  }

  std::optional<Word> next() {
    for (;;) {
      while (pos_ < text_.size() && isSpace(text_[pos_])) {
        if (text_[pos_] == '\n') ++line_;
        ++pos_;
      }
      if (pos_ >= text_.size()) return std::nullopt;
      if (text_[pos_] != '#') break;
      // A word starts only at the start of a line or after white space, so a "#" here
      // opens a comment.
      while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
    }
    const size_t start = pos_;
    while (pos_ < text_.size() && !isSpace(text_[pos_])) ++pos_;
    return Word{text_.substr(start, pos_ - start), line_};
  }

  int64_t line() const { return line_; }

 private:
  std::string_view text_;
  size_t pos_ = 0;
  int64_t line_ = 1;
};

std::string shown(std::string_view token) {
  if (token.size() <= kShownTokenBytes) return quoted(token);
  size_t cut = kShownTokenBytes;
  // Do not split a UTF-8 sequence: back up over continuation bytes.
  while (cut > 0 && (static_cast<unsigned char>(token[cut]) & 0xC0) == 0x80) --cut;
  return quoted(token.substr(0, cut)) + "...";
}

std::optional<int16_t> parseCoordinate(std::string_view token, std::string_view word,
                                       std::string& problem) {
  const char* first = word.data();
  const char* last = word.data() + word.size();
  const bool digitsOnly =
      !word.empty() && (word[0] == '-' || (word[0] >= '0' && word[0] <= '9')) &&
      word.find_first_not_of("0123456789", 1) == std::string_view::npos && word != "-";
  if (!digitsOnly) {
    problem = quoted(token) + " needs two whole numbers, found " + shown(word);
    return std::nullopt;
  }
  int64_t value = 0;
  const auto [end, ec] = std::from_chars(first, last, value);
  if (ec != std::errc() || end != last || value < kScriptCoordinateMin ||
      value > kScriptCoordinateMax) {
    problem = quoted(token) + " coordinate " + shown(word) + " is out of range (" +
              std::to_string(kScriptCoordinateMin) + " to " +
              std::to_string(kScriptCoordinateMax) + ")";
    return std::nullopt;
  }
  return static_cast<int16_t>(value);
}

// The N of "none*N": digits only, from 1 to kMaxScriptTokens; nullopt with the problem
// otherwise.
std::optional<size_t> parseRepeat(std::string_view word, std::string& problem) {
  const std::string_view digits = word.substr(kRepeatedNone.size());
  size_t count = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), count);
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos ||
      ec != std::errc() || end != digits.data() + digits.size() || count == 0 ||
      count > kMaxScriptTokens) {
    problem = shown(word) + " needs a count from 1 to " + std::to_string(kMaxScriptTokens) +
              " after \"none*\"";
    return std::nullopt;
  }
  return count;
}

}  // namespace

std::string scriptWord(const ScriptToken& token) {
  for (const PointToken& named : kPointTokens)
    if (named.kind == token.kind)
      return std::string(named.word) + " " + std::to_string(token.x) + " " +
             std::to_string(token.y);
  for (const NamedToken& named : kNamedTokens)
    if (named.kind == token.kind && (!token.isKey() || named.key == token.keyText()))
      return std::string(named.word);
  // A key no word names and no script character spells is written as an idle poll, so a
  // written record always reads back.
  if (token.isKey() && token.key >= 0x21 && token.key <= 0x7E) return token.keyText();
  return "none";
}

bool parseKeyScript(std::string_view text, std::string_view name, KeyScript& script,
                    std::string& error) {
  script.clear();
  // Every token but the last takes at least two bytes with its separator; the memory a
  // reservation does not touch costs nothing.
  script.reserve(std::min(text.size() / 2 + 1, kMaxScriptTokens));
  WordReader reader(text);
  auto fail = [&](int64_t line, const std::string& problem) {
    script = KeyScript();
    error = std::string(name) + ":" + std::to_string(line) + ": " + problem;
    return false;
  };
  const std::string tooMany =
      "more than " + std::to_string(kMaxScriptTokens) + " tokens, the most a script may hold";

  while (const auto word = reader.next()) {
    if (script.size() == kMaxScriptTokens) return fail(word->line, tooMany);
    if (word->text.starts_with(kRepeatedNone)) {
      std::string problem;
      const auto count = parseRepeat(word->text, problem);
      if (!count) return fail(word->line, problem);
      if (*count > kMaxScriptTokens - script.size()) return fail(word->line, tooMany);
      script.insert(script.end(), *count, ScriptToken{});
      continue;
    }
    ScriptToken token;
    bool known = false;
    for (const NamedToken& named : kNamedTokens) {
      if (word->text == named.word) {
        token.kind = named.kind;
        token.key = named.key.empty() ? '\0' : named.key[0];
        known = true;
        break;
      }
    }
    for (const PointToken& point : kPointTokens) {
      if (known || word->text != point.word) continue;
      token.kind = point.kind;
      int16_t* coordinates[] = {&token.x, &token.y};
      for (int16_t* coordinate : coordinates) {
        const auto number = reader.next();
        // Reported where the "move" or "touch" stands, not where the file ends.
        if (!number)
          return fail(word->line, quoted(point.word) +
                                      " needs two whole numbers, found the end of the script");
        std::string problem;
        const auto value = parseCoordinate(point.word, number->text, problem);
        if (!value) return fail(number->line, problem);
        *coordinate = *value;
      }
      known = true;
    }
    if (!known && word->text.size() == 1 && word->text[0] >= 0x21 && word->text[0] <= 0x7E) {
      token.kind = ScriptToken::Kind::Key;
      token.key = word->text[0];
      known = true;
    }
    if (!known) return fail(word->line, "unknown token " + shown(word->text));
    script.push_back(token);
  }
  error.clear();
  return true;
}

bool loadKeyScript(const std::string& path, KeyScript& script, std::string& error,
                   const volatile std::sig_atomic_t* stop, BoardRefusal* why, long long* line) {
  if (line) *line = 0;
  script = KeyScript();
  std::string content;
  // Not blocking: a FIFO without a writer is waited for in readAll, where a stop request
  // can end the wait.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  IoResult result = IoResult::Failed;
  int failure = errno;
  if (fd >= 0) {
    struct stat status {};
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode))
      content.reserve(std::min(size_t(status.st_size), kMaxScriptBytes));
    result = readAll(fd, kMaxScriptBytes, stop, content, failure);
    ::close(fd);
  }
  if (result == IoResult::Stopped) {
    error = "stopped";
    return false;
  }
  if (result == IoResult::Failed) {
    if (why) *why = failure == EFBIG ? BoardRefusal::TooLarge : BoardRefusal::Unreadable;
    error = "cannot read key script " + path + ": " +
            (failure == EFBIG ? "larger than " + std::to_string(kMaxScriptBytes >> 20) +
                                    " MiB, the most a script may hold"
                              : std::string(std::strerror(failure)));
    return false;
  }
  return parseBoardFile(content, path, script, error, why, line);
}

bool parseBoardFile(std::string_view content, std::string_view name, KeyScript& script,
                    std::string& error, BoardRefusal* why, long long* line) {
  script = KeyScript();
  if (line) *line = 0;
  const auto refuse = [&](BoardRefusal kind) {
    if (why) *why = kind;
    return false;
  };
  if (content.size() > kMaxScriptBytes) {
    error = "cannot read key script " + std::string(name) + ": larger than " +
            std::to_string(kMaxScriptBytes >> 20) + " MiB, the most a script may hold";
    return refuse(BoardRefusal::TooLarge);
  }
  std::string record;
  std::string recordName(name);
  if (looksLikePng(content)) {
    // A saved board: the picture carries its record.
    std::string problem;
    const PngTextFound found =
        readPngText(content, kRecordPngKeyword, kMaxScriptBytes, record, problem);
    if (found != PngTextFound::Found) {
      error = "cannot open " + std::string(name) + ": " + problem;
      return refuse(found == PngTextFound::Missing ? BoardRefusal::NoRecord
                                                   : BoardRefusal::Damaged);
    }
    content = record;
    recordName += " (record)";
  }
  if (parseKeyScript(content, recordName, script, error)) return true;
  // A file of another kind (a JPEG, any binary) is no script that went wrong on a line.
  if (content.find('\0') != std::string_view::npos) return refuse(BoardRefusal::NotRecord);
  // The error names the place as NAME:LINE:.
  if (line && error.size() > recordName.size() + 1 && error.starts_with(recordName + ":")) {
    const char* digits = error.data() + recordName.size() + 1;
    std::from_chars(digits, error.data() + error.size(), *line);
  }
  return refuse(record.empty() ? BoardRefusal::BadScript : BoardRefusal::Damaged);
}

}  // namespace zukei
