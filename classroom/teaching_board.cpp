#include "teaching_board.h"

#include "record_actions.h"

namespace zukei {

bool TeachingBoard::act(const std::string& words, std::string& error) {
  BoardAction action;
  if (!decodeAction(encodeAction(digests_.size() + 1, words), action, error)) return false;
  KeyScript script;
  if (!action.opens) checkRecordWords(words, script, error);  // decodeAction checked them
  if (!room_.publish(digests_.size() + 1, action.words, error)) return false;
  if (action.opens) record_.clear();
  record_.insert(record_.end(), script.begin(), script.end());
  if (!renderRecord(record_, view_, picture_, error)) return false;
  digests_.push_back(pictureDigest(picture_));
  return true;
}

bool TeachingBoard::open(const std::string& record, std::string& error) {
  KeyScript script;
  if (!checkRecordWords(record, script, error)) return false;
  if (!act(std::string(kOpenWord), error)) return false;
  for (const std::string& action : splitActions(script))
    if (!act(action, error)) return false;
  return true;
}

}  // namespace zukei
