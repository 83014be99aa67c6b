#include "following_board.h"

#include <chrono>

namespace zukei {

FollowingBoard::FollowingBoard(BrokerLink& link, const std::string& room,
                               const HeadlessOutput& view)
    : follower_(link, room), board_(view) {}

bool FollowingBoard::start(std::string& error, OnPicture onPicture, LinkNote onRefused,
                           LinkNote onGone) {
  onPicture_ = std::move(onPicture);
  onRefused_ = std::move(onRefused);
  return follower_.start([this](std::string_view payload) { take(payload); }, error,
                         [this, onGone = std::move(onGone)](const std::string& line) {
                           {
                             std::lock_guard lock(mutex_);
                             gone_ = true;
                           }
                           shown_.notify_all();
                           if (onGone) onGone(line);
                         });
}

bool FollowingBoard::gone() const {
  std::lock_guard lock(mutex_);
  return gone_;
}

void FollowingBoard::take(std::string_view payload) {
  std::string why;
  uint64_t number = 0, digest = 0;
  ReplayedBoard::Taken taken;
  {
    std::lock_guard lock(mutex_);
    taken = board_.take(payload, why);
    if (taken == ReplayedBoard::Taken::Refused) refused_.push_back(why);
    if (taken == ReplayedBoard::Taken::Shown) {
      number = board_.actions();
      digest = board_.digests().back();
    }
  }
  if (taken == ReplayedBoard::Taken::Refused && onRefused_) onRefused_(why);
  if (taken != ReplayedBoard::Taken::Shown) return;
  shown_.notify_all();
  if (onPicture_) onPicture_(number, digest);
}

bool FollowingBoard::waitFor(uint64_t number, int64_t timeoutMs) {
  std::unique_lock lock(mutex_);
  return shown_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                         [&] { return board_.actions() >= number; });
}

std::vector<uint64_t> FollowingBoard::digests() const {
  std::lock_guard lock(mutex_);
  return board_.digests();
}

Image FollowingBoard::picture() const {
  std::lock_guard lock(mutex_);
  return board_.picture();
}

std::vector<std::string> FollowingBoard::refused() const {
  std::lock_guard lock(mutex_);
  return refused_;
}

std::string FollowingBoard::fault() const {
  std::lock_guard lock(mutex_);
  return board_.fault();
}

}  // namespace zukei
