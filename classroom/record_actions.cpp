#include "record_actions.h"

namespace zukei {

std::string scriptWords(const KeyScript& script, size_t begin, size_t end) {
  std::string words;
  for (size_t i = begin; i < end; ++i) {
    if (!words.empty()) words += ' ';
    words += scriptWord(script[i]);
  }
  return words;
}

std::vector<std::string> splitActions(const KeyScript& script) {
  std::vector<std::string> actions;
  bool held = false;
  size_t start = 0;
  for (size_t i = 0; i < script.size(); ++i) {
    const ScriptToken& token = script[i];
    if (token.kind == ScriptToken::Kind::Press) held = true;
    const bool ends = (token.isKey() && !held) || token.kind == ScriptToken::Kind::Release;
    if (token.kind == ScriptToken::Kind::Release) held = false;
    if (ends) {
      actions.push_back(scriptWords(script, start, i + 1));
      start = i + 1;
    }
  }
  if (start < script.size()) actions.push_back(scriptWords(script, start, script.size()));
  return actions;
}

}  // namespace zukei
