#include "record_actions.h"

#include <utility>

namespace zukei {

std::string scriptWords(const KeyScript& script, size_t begin, size_t end) {
  std::string words;
  for (size_t i = begin; i < end; ++i) {
    if (!words.empty()) words += ' ';
    words += scriptWord(script[i]);
  }
  return words;
}

std::vector<std::string> splitActions(const KeyScript& script, size_t maxBytes) {
  std::vector<std::string> actions;
  std::string words;
  bool held = false;
  const auto end = [&] {
    if (!words.empty()) actions.push_back(std::move(words));
    words.clear();
  };
  for (const ScriptToken& token : script) {
    const std::string word = scriptWord(token);
    if (token.kind == ScriptToken::Kind::Undo || token.kind == ScriptToken::Kind::Redo) {
      end();  // an undo or a redo is an action alone, after what came before it
      actions.push_back(word);
      continue;
    }
    if (!words.empty() && words.size() + 1 + word.size() > maxBytes) end();
    words += (words.empty() ? "" : " ") + word;
    if (token.kind == ScriptToken::Kind::Press) held = true;
    if ((token.isKey() && !held) || token.kind == ScriptToken::Kind::Release) end();
    if (token.kind == ScriptToken::Kind::Release) held = false;
  }
  end();
  return actions;
}

bool ActionCutter::take(const std::string& input, std::vector<std::string>& ended,
                        std::string& why, size_t maxBytes) {
  // "open" starts the board again: the pointer at the origin with the button up.
  if (input == kOpenWord || input == "undo" || input == "redo") {
    if (!words_.empty()) ended.push_back(std::exchange(words_, {}));
    if (input == kOpenWord) held_ = false;
    ended.push_back(input);
    return true;
  }
  KeyScript script;
  if (!checkRecordWords(input, script, why)) return false;
  for (const ScriptToken& token : script) {
    const std::string word = scriptWord(token);
    if (!words_.empty() && words_.size() + 1 + word.size() > maxBytes)
      ended.push_back(std::exchange(words_, {}));
    words_ += (words_.empty() ? "" : " ") + word;
    if (token.kind == ScriptToken::Kind::Press) held_ = true;
    if ((token.isKey() && !held_) || token.kind == ScriptToken::Kind::Release)
      ended.push_back(std::exchange(words_, {}));
    if (token.kind == ScriptToken::Kind::Release) held_ = false;
  }
  return true;
}

bool ActionCutter::flush(std::string& action) {
  if (held_ || words_.empty()) return false;
  action = std::exchange(words_, {});
  return true;
}

}  // namespace zukei
