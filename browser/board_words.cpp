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

std::vector<std::string> BoardWords::command(RecordCommand command, const LessonRecord& record) {
  switch (command) {
    case RecordCommand::Undo: return {"undo"};
    case RecordCommand::Redo: return {"redo"};
    case RecordCommand::Step: return {"step"};
    case RecordCommand::Open:
    case RecordCommand::Clear: break;
    case RecordCommand::Next: return passes(record, {});  // the step's actions
    case RecordCommand::Previous:
    case RecordCommand::Play: return {};  // told as the undos, or the replay, it does
  }
  *this = BoardWords{};
  return passes(record, {"open"});
}

std::vector<std::string> BoardWords::passes(const LessonRecord& record,
                                            std::vector<std::string> inputs) {
  const std::vector<size_t>& starts = record.actionStarts();
  const std::vector<size_t>& marks = record.stepMarks();
  size_t action = 0;
  size_t mark = 0;
  // A step mark ends the step after the actions done so far, before the next one starts.
  const auto marked = [&] {
    if (mark < marks.size() && marks[mark] == action) {
      inputs.push_back("step");
      ++mark;
    }
  };
  for (size_t i = 0; i < record.runs().size(); ++i) {
    if (action < starts.size() && starts[action] == i) {
      marked();
      ++action;
    }
    const LessonRecord::Run& run = record.runs()[i];
    const LessonPass& pass = run.pass;
    std::string words = take(pass.key == 0 ? std::string() : std::string(1, pass.key), pass.x,
                             pass.y, pass.left);
    // A key no word names was given as an idle poll, as the record's text writes it.
    if (words.empty()) words = take("", pass.x, pass.y, pass.left);
    if (run.count > 1) words += "*" + std::to_string(run.count);
    inputs.push_back(std::move(words));
  }
  marked();
  return inputs;
}

}  // namespace zukei
