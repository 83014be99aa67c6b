// The teaching window's class side without the window, on a broker of the test's own: a
// live board's inputs, before and after 配信, reach a follower as the same picture; a
// board handed in comes back drawn small; trouble is one line in the page's words.
#include "class_teacher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "class_lines.h"
#include "class_room_fixture.h"
#include "lesson_keys.h"

namespace zukei::testing {
namespace {

constexpr char kPage[] = "https://school.example/zukei/index.html";

struct Said {
  std::mutex mutex;
  std::vector<std::string> lines;
  void add(const std::string& line) {
    std::lock_guard lock(mutex);
    lines.push_back(line);
  }
  bool has(const std::string& line) {
    std::lock_guard lock(mutex);
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
};

template <class Condition>
bool waitUntil(Condition condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kShowMs);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

struct Input {
  std::string key;
  int32_t x, y;
  bool left;
};

TEST(ClassTeacher, ALiveBoardReachesAFollowerAndHandInsComeBackDrawnSmall) {
  TempFolder folder;
  TestBroker broker(folder.path(), "broker");
  broker.start();
  Said said;
  std::atomic<int> wakes{0};
  ClassTeacher teacher(broker.teacher(), kPage, [&] { ++wakes; },
                       [&](const std::string& line) { said.add(line); }, {});
  // Before 配信, and after: keys, passes, a stroke, passes at rest after the last key.
  const std::vector<Input> before = {{"", 0, 0, false}, {kKeyRight, 0, 0, false}, {"d", 0, 0, false}};
  const std::vector<Input> after = {{"", 300, 330, true}, {"", 310, 335, true},
                                    {"", 312, 337, false}, {"3", 312, 337, false},
                                    {"", 312, 337, false}};
  BoardWords words;
  std::string record;
  const auto take = [&](const Input& input) {
    teacher.took(input.key, input.x, input.y, input.left);
    record += (record.empty() ? "" : " ") + words.take(input.key, input.x, input.y, input.left);
  };
  for (const Input& input : before) take(input);
  teacher.open();
  ASSERT_TRUE(waitUntil([&] { return teacher.state() == ClassTeacher::State::Open; }));
  EXPECT_GT(wakes.load(), 0);
  for (const Input& input : after) take(input);

  JoinAddress address;
  std::string error;
  ASSERT_TRUE(parseJoinAddress(teacher.joinAddress(), address, error)) << error;
  EXPECT_EQ(address.page, kPage);
  EXPECT_EQ(address.password, broker.pupil().password);
  KeyScript script;
  ASSERT_TRUE(parseKeyScript(record, "record", script, error)) << error;
  const size_t actions = splitActions(script).size();
  ASSERT_TRUE(waitUntil([&] { return said.has("action " + std::to_string(actions)); }));
  Pupil pupil = followRoom(LinkSettings::from(broker.pupil()), address.room);
  ASSERT_TRUE(pupil.board && pupil.board->waitFor(actions, kShowMs));
  Image expected;
  ASSERT_TRUE(renderRecord(script, HeadlessOutput{}, expected, error)) << error;
  EXPECT_EQ(pupil.board->picture().rgba, expected.rgba);

  ASSERT_TRUE(handInBoard(*pupil.link, address.room, "hanako", "d right right", error)) << error;
  ASSERT_TRUE(waitUntil([&] { return teacher.handInCount() == 1; }));
  const ClassTeacher::Board board = teacher.handIn(0);
  EXPECT_EQ(board.name, "hanako");
  HeadlessOutput small;
  small.scale = ClassTeacher::kThumbnailScale;
  ASSERT_TRUE(renderRecord(board.record, small, expected, error)) << error;
  EXPECT_EQ(board.thumbnail.rgba, expected.rgba);
  EXPECT_EQ(teacher.takeLine(), "");
}

// No broker, the wrong password, a key no record holds: one line each, the page's, and the
// board stays alone (配信 may be asked again).
TEST(ClassTeacher, TroubleIsOneLineInThePagesWordsAndTheBoardGoesOnAlone) {
  TempFolder folder;
  TestBroker broker(folder.path(), "broker");
  broker.start();
  ClassCredentials wrong = broker.teacher();
  wrong.password = "not-the-password";
  const ClassCredentials down = broker.teacher();  // the same broker, stopped
  struct Case {
    const char* name;
    ClassCredentials credentials;
    bool stopBroker;
    const char* line;
  };
  const Case cases[] = {
      {"wrong password", wrong, false, class_lines::kRefused},
      {"no broker", down, true, class_lines::kUnreachable},
  };
  for (const Case& c : cases) {
    if (c.stopBroker) broker.stop();
    ClassTeacher teacher(c.credentials, kPage, {}, {}, {});
    teacher.open();
    std::string line;
    ASSERT_TRUE(waitUntil([&] {
      line = teacher.takeLine();
      return !line.empty();
    })) << c.name;
    EXPECT_EQ(line, c.line) << c.name;
    EXPECT_EQ(teacher.state(), ClassTeacher::State::Alone) << c.name;
  }
  ClassTeacher teacher(broker.teacher(), kPage, {}, {}, {});
  teacher.took("\x01", 0, 0, false);
  EXPECT_EQ(teacher.takeLine(), class_lines::kUnrecordedKey);
}

}  // namespace
}  // namespace zukei::testing
