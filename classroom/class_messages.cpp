#include "class_messages.h"

#include "printable_text.h"

namespace zukei {
namespace {

// The part before the first line end, and the rest after it.
bool splitFirstLine(std::string_view payload, std::string_view& first, std::string_view& rest) {
  const size_t end = payload.find('\n');
  if (end == std::string_view::npos) return false;
  first = payload.substr(0, end);
  rest = payload.substr(end + 1);
  return true;
}

// Checked first, so that a huge message costs nothing more.
bool withinLimit(std::string_view payload, size_t limit, const char* what, std::string& why) {
  if (payload.size() <= limit) return true;
  why = std::string(what) + " of " + std::to_string(payload.size()) + " bytes, more than " +
        std::to_string(limit);
  return false;
}

std::string_view trimmed(std::string_view text) {
  constexpr std::string_view kSpace = " \t\r\n";
  const size_t first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

}  // namespace

std::string encodeAction(uint64_t number, std::string_view words) {
  return std::to_string(number) + "\n" + std::string(words);
}

std::string encodeHandIn(std::string_view name, std::string_view record) {
  return std::string(name) + "\n" + std::string(record);
}

bool checkRecordWords(std::string_view words, KeyScript& script, std::string& why) {
  std::string error;
  KeyScript parsed;
  if (!parseKeyScript(words, "message", parsed, error)) {
    why = printableText(error);
    return false;
  }
  for (const ScriptToken& token : parsed) {
    if (token.isTouch()) {
      why = "a touch is a place on one screen, not a word of a record";
      return false;
    }
    if (token.kind == ScriptToken::Kind::Next || token.kind == ScriptToken::Kind::Previous) {
      why = "next and previous play a prepared record, not a word of a record";
      return false;
    }
  }
  script = std::move(parsed);
  return true;
}

bool decodeAction(std::string_view payload, BoardAction& action, std::string& why) {
  if (!withinLimit(payload, kMaxActionBytes, "an action", why)) return false;
  std::string_view number, words;
  if (!splitFirstLine(payload, number, words) || number.empty() || number.size() > 18) {
    why = "an action without its number";
    return false;
  }
  uint64_t value = 0;
  for (const char c : number) {
    if (c < '0' || c > '9') {
      why = "an action without its number";
      return false;
    }
    value = value * 10 + uint64_t(c - '0');
  }
  if (value == 0) {
    why = "an action numbered 0";
    return false;
  }
  action.number = value;
  action.opens = trimmed(words) == kOpenWord;
  if (action.opens) {
    action.words = std::string(kOpenWord);
    return true;
  }
  KeyScript script;
  if (!checkRecordWords(words, script, why)) return false;
  if (script.empty()) {
    why = "an action without words";
    return false;
  }
  for (const ScriptToken& token : script) {
    if ((token.kind == ScriptToken::Kind::Undo || token.kind == ScriptToken::Kind::Redo) &&
        script.size() > 1) {
      why = "undo or redo with other words in one action";
      return false;
    }
  }
  action.words = std::string(words);
  return true;
}

bool validHandInName(std::string_view name) {
  return !name.empty() && name.size() <= kMaxHandInNameBytes && name.front() != ' ' &&
         name.back() != ' ' && printableText(name) == name &&
         name.find('\\') == std::string_view::npos;
}

bool decodeHandIn(std::string_view payload, HandIn& handIn, std::string& why) {
  if (!withinLimit(payload, kMaxHandInBytes, "a hand-in", why)) return false;
  std::string_view name, record;
  if (!splitFirstLine(payload, name, record) || !validHandInName(name)) {
    why = "a hand-in without a valid name";
    return false;
  }
  KeyScript script;
  if (!checkRecordWords(record, script, why)) return false;
  handIn.name = std::string(name);
  handIn.record = std::string(record);
  return true;
}

}  // namespace zukei
