// A board that shows a room's record: it takes the room's messages in order, refuses what
// is not a valid next action, and after each action replays the record since the last
// "open" (undos and redos done as the teacher's board did them) into a fresh lesson for
// its picture. The native follower and the follower page both keep one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "board_picture.h"
#include "class_messages.h"

namespace zukei {

class ReplayedBoard {
 public:
  enum class Taken { Shown, Again, Refused };

  explicit ReplayedBoard(const HeadlessOutput& view);

  // A message from the room: Shown when it was the next action (the picture is new),
  // Again when its action was taken already (sent again after a lost link), Refused with
  // why otherwise (nothing changes).
  Taken take(std::string_view payload, std::string& why);

  uint64_t actions() const { return digests_.size(); }
  const std::vector<uint64_t>& digests() const { return digests_; }  // after action 1, 2, ...
  const Image& picture() const { return picture_; }
  const KeyScript& record() const { return record_; }
  const std::string& fault() const { return fault_; }  // the lesson's, if it met one

 private:
  HeadlessOutput view_;
  KeyScript record_;
  Image picture_;
  std::vector<uint64_t> digests_;
  std::string fault_;
};

}  // namespace zukei
