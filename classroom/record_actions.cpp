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

}  // namespace zukei
