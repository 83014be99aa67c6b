#include "lesson_record.h"

#include <algorithm>
#include <limits>

#include "key_script.h"
#include "lesson_keys.h"

namespace zukei {
namespace {

constexpr const char* kHeading = "# zukei: the lesson's record, a key script\n";

ScriptToken keyToken(char key) {
  ScriptToken token;
  token.kind = ScriptToken::Kind::Key;
  token.key = key;
  return token;
}

ScriptToken moveToken(int16_t x, int16_t y) {
  ScriptToken token;
  token.kind = ScriptToken::Kind::Move;
  token.x = x;
  token.y = y;
  return token;
}

}  // namespace

void LessonRecord::add(const LessonPass& pass) {
  const LessonPass before = last();
  if (pass.key == 0 && !runs_.empty() && runs_.back().pass == pass &&
      runs_.back().count < std::numeric_limits<uint32_t>::max()) {
    ++runs_.back().count;
    return;
  }
  // A key starts an action, and so does the button going down; what comes while the button
  // is held, its release included, belongs to the stroke.
  if (pass.key != 0 || (pass.left && !before.left)) {
    actionStarts_.push_back(runs_.size());
    redo_.clear();
  }
  runs_.push_back({pass, 1});
}

bool LessonRecord::undo() {
  if (actionStarts_.empty()) return false;
  const size_t start = actionStarts_.back();
  actionStarts_.pop_back();
  redo_.emplace_back(runs_.begin() + std::ptrdiff_t(start), runs_.end());
  runs_.resize(start);
  while (!stepMarks_.empty() && stepMarks_.back() > actionStarts_.size()) stepMarks_.pop_back();
  return true;
}

bool LessonRecord::redo(size_t& from) {
  if (redo_.empty()) return false;
  from = runs_.size();
  actionStarts_.push_back(from);
  runs_.insert(runs_.end(), redo_.back().begin(), redo_.back().end());
  redo_.pop_back();
  return true;
}

void LessonRecord::markStep() {
  const size_t done = actionStarts_.size();
  if (done > 0 && (stepMarks_.empty() || stepMarks_.back() < done)) stepMarks_.push_back(done);
}

LessonRecord LessonRecord::leading() const {
  LessonRecord record;
  const size_t end = actionStarts_.empty() ? runs_.size() : actionStarts_.front();
  record.runs_.assign(runs_.begin(), runs_.begin() + std::ptrdiff_t(end));
  return record;
}

size_t LessonRecord::addActions(const LessonRecord& from, size_t first, size_t last) {
  const size_t at = runs_.size();
  last = std::min(last, from.actionCount());
  if (first < last) redo_.clear();
  for (size_t action = first; action < last; ++action) {
    actionStarts_.push_back(runs_.size());
    runs_.insert(runs_.end(), from.runs_.begin() + std::ptrdiff_t(from.actionStarts_[action]),
                 from.runs_.begin() + std::ptrdiff_t(from.actionEnd(action)));
  }
  return at;
}

uint64_t LessonRecord::passCount() const {
  uint64_t passes = 0;
  for (const Run& run : runs_) passes += run.count;
  return passes;
}

char LessonRecord::turnKey(size_t action) const {
  const size_t start = actionStarts_[action];
  const size_t end = actionEnd(action);
  const char key = runs_[start].pass.key;
  if (!isArrowKey(std::string(1, key))) return 0;
  for (size_t i = start; i < end; ++i) {
    const LessonPass& pass = runs_[i].pass;
    if (pass.left || (i > start && pass.key != 0)) return 0;
  }
  return key;
}

std::vector<size_t> LessonRecord::steps() const {
  std::vector<size_t> ends = stepMarks_;
  const size_t marked = ends.empty() ? 0 : ends.back();
  for (size_t action = marked; action < actionStarts_.size(); ++action) {
    const char turn = turnKey(action);
    const bool joinsNext = turn != 0 && action + 1 < actionStarts_.size() && turnKey(action + 1) == turn;
    if (!joinsNext) ends.push_back(action + 1);
  }
  return ends;
}

std::string LessonRecord::text() const {
  std::string out = kHeading;
  LessonPass before;
  size_t nextAction = 0;
  size_t nextMark = 0;
  bool lineStarted = false;
  const auto word = [&](const std::string& text) {
    if (lineStarted) out += ' ';
    out += text;
    lineStarted = true;
  };
  const auto endLine = [&](size_t actionsDone) {
    if (nextMark < stepMarks_.size() && stepMarks_[nextMark] == actionsDone) {
      word("step");
      ++nextMark;
    }
    if (lineStarted) out += '\n';
    lineStarted = false;
  };
  for (size_t i = 0; i < runs_.size(); ++i) {
    if (nextAction < actionStarts_.size() && actionStarts_[nextAction] == i) {
      endLine(nextAction);
      ++nextAction;
    }
    const Run& run = runs_[i];
    const LessonPass& pass = run.pass;
    if (pass.x != before.x || pass.y != before.y) word(scriptWord(moveToken(pass.x, pass.y)));
    if (pass.left != before.left) word(pass.left ? "press" : "release");
    if (pass.key != 0)
      word(scriptWord(keyToken(pass.key)));
    else
      word(run.count == 1 ? std::string("none") : "none*" + std::to_string(run.count));
    before = pass;
  }
  endLine(actionStarts_.size());
  return out;
}

}  // namespace zukei
