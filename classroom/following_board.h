// A board that follows a room on the broker: a ReplayedBoard fed by a BoardFollower. The
// digest of the picture after each action is kept, so a test or a log can tell that this
// board showed, after every action, what the teacher's did.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "class_link.h"
#include "replayed_board.h"

namespace zukei {

class FollowingBoard {
 public:
  // After each action: its number and the picture's digest (on the link's thread).
  using OnPicture = std::function<void(uint64_t number, uint64_t digest)>;

  FollowingBoard(BrokerLink& link, const std::string& room, const HeadlessOutput& view);

  // onGone: the room went away while it was followed (the board stays as it was).
  bool start(std::string& error, OnPicture onPicture = {}, LinkNote onRefused = {},
             LinkNote onGone = {});
  void stop() { follower_.stop(); }

  // Waits until action number has been shown, for at most timeoutMs; false if not.
  bool waitFor(uint64_t number, int64_t timeoutMs);
  std::vector<uint64_t> digests() const;  // after action 1, 2, ...
  Image picture() const;
  std::vector<std::string> refused() const;
  std::string fault() const;
  bool gone() const;

 private:
  void take(std::string_view payload);

  BoardFollower follower_;
  OnPicture onPicture_;
  LinkNote onRefused_;
  mutable std::mutex mutex_;
  std::condition_variable shown_;
  ReplayedBoard board_;
  std::vector<std::string> refused_;
  bool gone_ = false;
};

}  // namespace zukei
