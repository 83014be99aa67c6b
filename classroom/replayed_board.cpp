#include "replayed_board.h"

namespace zukei {

ReplayedBoard::ReplayedBoard(const HeadlessOutput& view) : view_(view) {
  renderRecord(record_, view_, picture_, fault_);
}

ReplayedBoard::Taken ReplayedBoard::take(std::string_view payload, std::string& why) {
  BoardAction action;
  if (!decodeAction(payload, action, why)) {
    why = "a board message was refused: " + why;
    return Taken::Refused;
  }
  if (action.number <= actions()) return Taken::Again;
  if (action.number != actions() + 1) {
    why = "a board message was refused: action " + std::to_string(action.number) + " where " +
          std::to_string(actions() + 1) + " was due";
    return Taken::Refused;
  }
  if (action.opens) {
    record_.clear();  // the opened board's record comes as the next actions
  } else {
    KeyScript words;
    checkRecordWords(action.words, words, why);  // decodeAction checked them
    record_.insert(record_.end(), words.begin(), words.end());
  }
  std::string fault;
  if (!renderRecord(record_, view_, picture_, fault) && fault_.empty()) fault_ = fault;
  digests_.push_back(pictureDigest(picture_));
  return Taken::Shown;
}

}  // namespace zukei
