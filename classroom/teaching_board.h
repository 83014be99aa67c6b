// The teacher's board in a room: each action is published, then the teacher's own picture
// is the record's since the last "open", as on every follower; the digest after each action
// is kept.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "board_picture.h"
#include "class_link.h"

namespace zukei {

class TeachingBoard {
 public:
  TeachingBoard(TeacherRoom& room, const HeadlessOutput& view) : room_(room), view_(view) {}

  // Publishes the action (key-script words, or "open") as the next number and shows it.
  bool act(const std::string& words, std::string& error);
  // Opens a board on it, as 開く does: "open", then the board's record (a key script, the
  // text of a LessonRecord) as actions.
  bool open(const std::string& record, std::string& error);
  uint64_t actions() const { return digests_.size(); }
  const std::vector<uint64_t>& digests() const { return digests_; }
  const Image& picture() const { return picture_; }

 private:
  TeacherRoom& room_;
  HeadlessOutput view_;
  KeyScript record_;
  Image picture_;
  std::vector<uint64_t> digests_;
};

}  // namespace zukei
