// The teacher's live board on the class link, as the window runs it: every input the
// lesson takes is kept from the start, cut into actions; 配信 connects on a thread of its
// own, opens a new room, sends the actions so far and then each as it comes, and takes the
// room's hand-ins (each with its small picture). The window's thread only hands inputs in
// and reads the state; trouble becomes one line for the picture, and the board goes on
// alone. The passwords go only to the broker and into the join address: nothing here
// prints them.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "board_picture.h"
#include "board_words.h"
#include "class_credentials.h"
#include "class_messages.h"
#include "record_actions.h"

namespace zukei {

class TeacherRoom;

class ClassTeacher {
 public:
  enum class State { Alone, Opening, Open };

  struct Board {  // a board handed in
    std::string name;
    KeyScript record;
    Image thumbnail;  // at kThumbnailScale
  };
  static constexpr double kThumbnailScale = 0.25;

  // wake: ends the window's wait (from any thread); say: a line of the link's log
  // (standard output: the room, each action sent; standard error: trouble, in English).
  ClassTeacher(ClassCredentials credentials, std::string page, std::function<void()> wake,
               std::function<void(const std::string&)> say,
               std::function<void(const std::string&)> note);
  ~ClassTeacher();
  ClassTeacher(const ClassTeacher&) = delete;
  ClassTeacher& operator=(const ClassTeacher&) = delete;

  // 配信: opens a room unless one is open or opening.
  void open();
  // An input the lesson took (Platform::inputTaken's).
  void took(const std::string& key, int32_t x, int32_t y, bool left);
  // What a command of the record did (RecordingConsole::setRecordChanged's): 戻す, 進む, a
  // board opened, in their place among the inputs.
  void recordChanged(RecordCommand command, const LessonRecord& record);

  State state() const;
  std::string joinAddress() const;
  size_t handInCount() const;
  // Board i of those handed in, in their order (name and record; the thumbnail too).
  Board handIn(size_t i) const;
  // Changes whenever the state, the join address or the hand-ins do.
  uint64_t revision() const;
  // The latest line for the picture since the last call (the page's words), or "".
  std::string takeLine();

 private:
  void run();
  // One input's words into the cut (under the lock).
  void takeWords(const std::string& words);
  void say(const std::string& line, bool trouble);
  void showLine(std::string line);
  void changed();
  bool sendPending(TeacherRoom& room, uint64_t& sent);

  const ClassCredentials credentials_;
  const std::string page_;
  const std::function<void()> wake_;
  const std::function<void(const std::string&)> say_;
  const std::function<void(const std::string&)> note_;

  mutable std::mutex mutex_;
  std::condition_variable work_;
  State state_ = State::Alone;
  bool opening_ = false;  // open() asked for, not yet taken by the thread
  bool stopping_ = false;
  bool unrecordable_ = false;  // a key the record cannot hold came: nothing more goes
  bool sendFailed_ = false;
  std::string joinAddress_;
  std::string line_;
  uint64_t revision_ = 0;
  BoardWords words_;
  ActionCutter cutter_;
  std::vector<std::string> actions_;  // every action cut so far, sent or not
  std::chrono::steady_clock::time_point lastInput_;
  std::deque<HandIn> arrived_;  // hand-ins not yet drawn small
  std::vector<Board> boards_;
  std::thread thread_;
};

}  // namespace zukei
