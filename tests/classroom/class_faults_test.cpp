// What goes wrong on a class link gives one clear line, and the device's board goes on:
// wrong credentials, a broker that is not there, a room that is gone, messages that are
// not a record.
#include <nats/nats.h>

#include <chrono>
#include <mutex>
#include <thread>

#include "class_room_fixture.h"

namespace zukei::testing {
namespace {

TEST_F(ClassRoomTest, ALinkThatCannotBeMadeSaysWhyInOneLine) {
  struct Case {
    const char* what;
    LinkSettings settings;
    const char* line;
  };
  LinkSettings wrongPassword = pupilSettings();
  wrongPassword.password += "x";
  LinkSettings unknownUser = pupilSettings();
  unknownUser.user = "admin";
  LinkSettings nobodyThere = pupilSettings();
  nobodyThere.servers = {"nats://127.0.0.1:" + std::to_string(freePort())};
  const Case cases[] = {
      {"wrong password", wrongPassword, "the class broker refused the credentials"},
      {"unknown user", unknownUser, "the class broker refused the credentials"},
      {"broker down", nobodyThere, "the class broker cannot be reached"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(BrokerLink::connect(c.settings, error), nullptr) << c.what;
    EXPECT_EQ(error, c.line) << c.what;
  }
  // A room that does not exist, or no longer does.
  const std::unique_ptr<BrokerLink> pupil = connectOrFail(pupilSettings());
  ASSERT_TRUE(pupil);
  FollowingBoard nowhere(*pupil, newRoomId(), {});
  std::string error;
  EXPECT_FALSE(nowhere.start(error));
  EXPECT_EQ(error, "the class room does not exist (any more)");
}

TEST_F(ClassRoomTest, ARoomClosedWhileFollowedIsOneLineAndTheBoardStays) {
  const std::unique_ptr<BrokerLink> pupil = connectOrFail(pupilSettings());
  ASSERT_TRUE(pupil);
  FollowingBoard board(*pupil, room_->room(), {});
  std::mutex mutex;
  std::vector<std::string> lines;
  std::string error;
  ASSERT_TRUE(board.start(error, {}, {}, [&](const std::string& line) {
    std::lock_guard lock(mutex);
    lines.push_back(line);
  })) << error;
  act("right");
  act("d");
  ASSERT_TRUE(board.waitFor(2, kShowMs));
  ASSERT_TRUE(room_->close(error)) << error;
  for (int i = 0; i < 300 && !board.gone(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(board.gone());
  std::lock_guard lock(mutex);
  EXPECT_EQ(lines, std::vector<std::string>{"the class room does not exist (any more)"});
  EXPECT_EQ(board.picture().rgba, teacher_->picture().rgba);  // the device goes on alone
}

TEST_F(ClassRoomTest, MessagesThatAreNotARecordAreRefusedAndChangeNothing) {
  std::vector<Pupil> pupils;
  pupils.push_back(followRoom(pupilSettings(), room_->room()));
  act("right");
  ASSERT_TRUE(pupils[0].board->waitFor(1, kShowMs));
  const std::string subject = boardSubject(room_->room());
  // The teacher's own connection may publish anything to the board: a broken or hostile
  // teacher's device, as far as a follower can tell.
  const char* const bad[] = {"left", "x\nleft", "0\nleft", "2\nRight", "2\ntouch 1 1",
                             "5\nleft", "2\n"};
  for (const char* payload : bad)
    natsConnection_PublishString(teacherLink_->connection(), subject.c_str(), payload);
  natsConnection_PublishString(teacherLink_->connection(), subject.c_str(), "1\nleft");  // again
  natsConnection_Flush(teacherLink_->connection());
  act("d");  // action 2, as due
  ASSERT_TRUE(pupils[0].board->waitFor(2, kShowMs));
  EXPECT_EQ(pupils[0].board->digests(), teacher_->digests());
  EXPECT_EQ(pupils[0].board->picture().rgba, teacher_->picture().rgba);
  const std::vector<std::string> refused = pupils[0].board->refused();
  EXPECT_EQ(refused.size(), std::size(bad));  // the repeated action 1 is no fault
  for (const std::string& line : refused)
    EXPECT_EQ(line.rfind("a board message was refused: ", 0), 0u) << line;
}

}  // namespace
}  // namespace zukei::testing
