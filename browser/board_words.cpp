#include "board_words.h"

#include <utility>

#include "lesson_keys.h"

namespace zukei {

std::string keyWord(const std::string& key) {
  static const std::pair<std::string, const char*> kNamed[] = {
      {"", "none"},        {kKeyRight, "right"}, {kKeyLeft, "left"}, {kKeyUp, "up"},
      {kKeyDown, "down"},  {" ", "space"},       {"#", "hash"},
  };
  for (const auto& [named, word] : kNamed)
    if (key == named) return word;
  if (key.size() == 1 && key[0] >= 0x21 && key[0] <= 0x7E) return key;
  return "";
}

std::string BoardWords::take(const std::string& key, int32_t x, int32_t y, bool left) {
  const std::string word = keyWord(key);
  if (word.empty()) return "";
  std::string words;
  if (x != x_ || y != y_) words += "move " + std::to_string(x) + " " + std::to_string(y) + " ";
  if (left != left_) words += left ? "press " : "release ";
  x_ = x;
  y_ = y;
  left_ = left;
  return words + word;
}

}  // namespace zukei
