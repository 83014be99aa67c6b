#include "teaching_board.h"

namespace zukei {

bool TeachingBoard::act(const std::string& words, std::string& error) {
  KeyScript script;
  if (!checkRecordWords(words, script, error)) return false;
  if (!room_.publish(digests_.size() + 1, words, error)) return false;
  record_.insert(record_.end(), script.begin(), script.end());
  if (!renderRecord(record_, view_, picture_, error)) return false;
  digests_.push_back(pictureDigest(picture_));
  return true;
}

}  // namespace zukei
