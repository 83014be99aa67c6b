#include "class_teacher.h"

#include <utility>

#include "class_lines.h"
#include "class_link.h"
#include "room_address.h"

namespace zukei {
namespace {

// A board at rest this long (no input) sends what it did since its last action: passes
// and moves without a key, so that the class sees the very picture the teacher's shows.
constexpr auto kRestMs = std::chrono::milliseconds(120);
// How long an action is tried again while the link is down before sending stops.
constexpr int64_t kPublishRetryMs = 10000;

}  // namespace

ClassTeacher::ClassTeacher(ClassCredentials credentials, std::string page,
                           std::function<void()> wake,
                           std::function<void(const std::string&)> say,
                           std::function<void(const std::string&)> note)
    : credentials_(std::move(credentials)),
      page_(std::move(page)),
      wake_(std::move(wake)),
      say_(std::move(say)),
      note_(std::move(note)),
      lastInput_(std::chrono::steady_clock::now()) {}

ClassTeacher::~ClassTeacher() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  work_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void ClassTeacher::open() {
  std::thread ended;
  {
    std::lock_guard lock(mutex_);
    if (state_ != State::Alone) return;
    state_ = State::Opening;
    ++revision_;
    ended = std::move(thread_);
  }
  // The thread of a failed opening is at its end (it may still close its connection).
  if (ended.joinable()) ended.join();
  std::lock_guard lock(mutex_);
  thread_ = std::thread([this] { run(); });
}

void ClassTeacher::took(const std::string& key, int32_t x, int32_t y, bool left) {
  std::lock_guard lock(mutex_);
  if (!unrecordable_) takeWords(words_.take(key, x, y, left));
}

void ClassTeacher::recordChanged(RecordCommand command, const LessonRecord& record) {
  std::lock_guard lock(mutex_);
  for (const std::string& words : words_.command(command, record))
    if (!unrecordable_) takeWords(words);
}

void ClassTeacher::takeWords(const std::string& words) {
  std::string why;
  if (words.empty() || !cutter_.take(words, actions_, why)) {
    // The class's boards would part from this one: nothing more goes.
    unrecordable_ = true;
    line_ = class_lines::kUnrecordedKey;
    ++revision_;
    return;
  }
  lastInput_ = std::chrono::steady_clock::now();
  work_.notify_all();
}

ClassTeacher::State ClassTeacher::state() const {
  std::lock_guard lock(mutex_);
  return state_;
}

std::string ClassTeacher::joinAddress() const {
  std::lock_guard lock(mutex_);
  return joinAddress_;
}

size_t ClassTeacher::handInCount() const {
  std::lock_guard lock(mutex_);
  return boards_.size();
}

ClassTeacher::Board ClassTeacher::handIn(size_t i) const {
  std::lock_guard lock(mutex_);
  return i < boards_.size() ? boards_[i] : Board{};
}

uint64_t ClassTeacher::revision() const {
  std::lock_guard lock(mutex_);
  return revision_;
}

std::string ClassTeacher::takeLine() {
  std::lock_guard lock(mutex_);
  return std::exchange(line_, {});
}

void ClassTeacher::say(const std::string& line, bool trouble) {
  if (trouble) {
    if (note_) note_(line);
  } else if (say_) {
    say_(line);
  }
}

// A line for the picture, from the link's threads.
void ClassTeacher::showLine(std::string line) {
  {
    std::lock_guard lock(mutex_);
    line_ = std::move(line);
    ++revision_;
  }
  if (wake_) wake_();
}

void ClassTeacher::changed() {
  {
    std::lock_guard lock(mutex_);
    ++revision_;
  }
  if (wake_) wake_();
}

// Sends the actions cut since the last sent, in order, outside the lock (each waits for
// the broker's answer). A board at rest has its last words cut off as an action first.
bool ClassTeacher::sendPending(TeacherRoom& room, uint64_t& sent) {
  for (;;) {
    std::string words;
    {
      std::lock_guard lock(mutex_);
      if (sendFailed_ || unrecordable_) return false;
      if (sent >= actions_.size()) {
        std::string rest;
        if (std::chrono::steady_clock::now() - lastInput_ < kRestMs || !cutter_.flush(rest))
          return true;
        actions_.push_back(std::move(rest));
      }
      words = actions_[sent];
    }
    std::string error;
    if (!room.publish(sent + 1, words, error, kPublishRetryMs)) {
      say(error, true);
      {
        std::lock_guard lock(mutex_);
        sendFailed_ = true;
      }
      showLine(class_lines::kNotSent + error);
      return false;
    }
    ++sent;
    say("action " + std::to_string(sent), false);
  }
}

void ClassTeacher::run() {
  LinkSettings settings = LinkSettings::from(credentials_);
  settings.note = [this](const std::string& line) {
    say(line, true);
    if (std::string shown = class_lines::forLinkLine(line); !shown.empty())
      showLine(std::move(shown));
  };
  std::string error;
  const auto fail = [&](std::string line) {
    say(error, true);
    {
      std::lock_guard lock(mutex_);
      state_ = State::Alone;
      line_ = std::move(line);
      ++revision_;
    }
    if (wake_) wake_();
  };
  const std::unique_ptr<BrokerLink> link = BrokerLink::connect(settings, error);
  if (!link) {
    const std::string known = class_lines::forLinkLine(error);
    fail(known.empty() ? class_lines::kNotOpened + error : known);
    return;
  }
  TeacherRoom room(*link, newRoomId());
  if (!room.open(1, error)) {
    fail(class_lines::kNotOpened + error);
    return;
  }
  const auto onHandIn = [this](const HandIn& handIn) {
    {
      std::lock_guard lock(mutex_);
      arrived_.push_back(handIn);
    }
    work_.notify_all();
  };
  const auto onRefused = [this](const std::string& why) {
    say(why, true);
    showLine(class_lines::kRefusedHandIn + why);
  };
  if (!room.receiveHandIns(onHandIn, onRefused, error)) {
    fail(class_lines::kNotOpened + error);
    return;
  }
  {
    std::lock_guard lock(mutex_);
    joinAddress_ = formatJoinAddress(
        {page_, room.room(), credentials_.websocket, "pupil", credentials_.pupilPassword});
    state_ = State::Open;
  }
  say("room " + room.room(), false);
  changed();

  uint64_t sent = 0;
  for (;;) {
    sendPending(room, sent);
    HandIn handIn;
    {
      std::unique_lock lock(mutex_);
      if (stopping_) break;
      if (arrived_.empty()) {
        work_.wait_for(lock, kRestMs);
        continue;
      }
      handIn = std::move(arrived_.front());
      arrived_.pop_front();
    }
    // The board handed in, drawn small: its record replayed into a lesson of its own.
    Board board{handIn.name, {}, {}};
    std::string why;
    HeadlessOutput small;
    small.scale = kThumbnailScale;
    if (!checkRecordWords(handIn.record, board.record, why) ||
        !renderRecord(board.record, small, board.thumbnail, why)) {
      say("a hand-in was refused: " + why, true);
      showLine(class_lines::kRefusedHandIn + why);
      continue;
    }
    {
      std::lock_guard lock(mutex_);
      boards_.push_back(std::move(board));
    }
    say("hand-in " + std::to_string(handInCount()), false);
    changed();
  }
}

}  // namespace zukei
