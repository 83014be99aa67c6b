#include "following_board.h"

#include <chrono>

namespace zukei {

FollowingBoard::FollowingBoard(BrokerLink& link, const std::string& room,
                               const HeadlessOutput& view)
    : view_(view), follower_(link, room) {}

bool FollowingBoard::start(std::string& error, OnPicture onPicture, LinkNote onRefused) {
  onPicture_ = std::move(onPicture);
  onRefused_ = std::move(onRefused);
  {
    std::lock_guard lock(mutex_);
    if (!renderRecord(record_, view_, picture_, error)) return false;
  }
  return follower_.start([this](const BoardAction& action) { take(action); },
                         [this](const std::string& why) {
                           {
                             std::lock_guard lock(mutex_);
                             refused_.push_back(why);
                           }
                           if (onRefused_) onRefused_(why);
                         },
                         error);
}

void FollowingBoard::take(const BoardAction& action) {
  uint64_t digest = 0;
  {
    std::lock_guard lock(mutex_);
    KeyScript words;
    std::string why;
    checkRecordWords(action.words, words, why);  // checked when the message arrived
    record_.insert(record_.end(), words.begin(), words.end());
    if (!renderRecord(record_, view_, picture_, why) && fault_.empty()) fault_ = why;
    digest = pictureDigest(picture_);
    digests_.push_back(digest);
  }
  shown_.notify_all();
  if (onPicture_) onPicture_(action.number, digest);
}

bool FollowingBoard::waitFor(uint64_t number, int64_t timeoutMs) {
  std::unique_lock lock(mutex_);
  return shown_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                         [&] { return digests_.size() >= number; });
}

std::vector<uint64_t> FollowingBoard::digests() const {
  std::lock_guard lock(mutex_);
  return digests_;
}

Image FollowingBoard::picture() const {
  std::lock_guard lock(mutex_);
  return picture_;
}

std::vector<std::string> FollowingBoard::refused() const {
  std::lock_guard lock(mutex_);
  return refused_;
}

std::string FollowingBoard::fault() const {
  std::lock_guard lock(mutex_);
  return fault_;
}

}  // namespace zukei
