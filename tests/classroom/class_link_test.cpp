// The class link on a broker of the test's own: followers show the teacher's board after
// every action, also when they join late, lose the link or the broker restarts.
#include <thread>

#include "class_room_fixture.h"
#include "link_cutter.h"

namespace zukei::testing {
namespace {

// The client's threads stopped once every test is done, as zukei-class does at its end, so
// that none of them runs while this process exits (and its leak check stops all threads).
class ClassClientStop : public ::testing::Environment {
 public:
  void TearDown() override { stopClassClient(); }
};
[[maybe_unused]] ::testing::Environment* const kClassClientStop =
    ::testing::AddGlobalTestEnvironment(new ClassClientStop);

constexpr int kFollowers = 40;

TEST_F(ClassRoomTest, FortyFollowersShowTheTeachersBoardAfterEveryAction) {
  std::vector<Pupil> pupils;
  for (int i = 0; i < kFollowers; ++i) pupils.push_back(followRoom(pupilSettings(), room_->room()));
  for (const std::string& action : lessonActions()) {
    act(action);
    for (size_t i = 0; i < pupils.size(); ++i) {
      ASSERT_TRUE(pupils[i].board->waitFor(teacher_->actions(), kShowMs)) << "pupil " << i;
      ASSERT_EQ(pupils[i].board->digests().back(), teacher_->digests().back())
          << "pupil " << i << " after action " << teacher_->actions() << ": " << action;
    }
  }
  expectAllEqual(pupils, *teacher_);
}

TEST_F(ClassRoomTest, ALateJoinerReplaysTheRoomFromItsStart) {
  const std::vector<std::string> actions = lessonActions();
  for (size_t i = 0; i < actions.size() / 2; ++i) act(actions[i]);
  std::vector<Pupil> pupils;
  pupils.push_back(followRoom(pupilSettings(), room_->room()));
  for (size_t i = actions.size() / 2; i < actions.size(); ++i) act(actions[i]);
  pupils.push_back(followRoom(pupilSettings(), room_->room()));  // after the last action
  expectAllEqual(pupils, *teacher_);
}

TEST_F(ClassRoomTest, AFollowerWhoseLinkIsCutForTenSecondsCatchesUp) {
  LinkCutter wifi(broker_->port());
  LinkSettings settings = pupilSettings();
  settings.servers = {"nats://127.0.0.1:" + std::to_string(wifi.port())};
  std::vector<Pupil> pupils;
  pupils.push_back(followRoom(settings, room_->room()));
  pupils.push_back(followRoom(pupilSettings(), room_->room()));  // beside it, not cut

  const std::vector<std::string> actions = lessonActions();
  const size_t third = actions.size() / 3;
  for (size_t i = 0; i < third; ++i) act(actions[i]);
  ASSERT_TRUE(pupils[0].board->waitFor(teacher_->actions(), kShowMs));
  wifi.cut();
  const auto restoreAt = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (size_t i = third; i < 2 * third; ++i) act(actions[i]);  // while the link is down
  std::this_thread::sleep_until(restoreAt);
  EXPECT_LT(pupils[0].board->digests().size(), teacher_->actions());
  wifi.restore();
  for (size_t i = 2 * third; i < actions.size(); ++i) act(actions[i]);
  expectAllEqual(pupils, *teacher_);
}

TEST_F(ClassRoomTest, FollowersAndTheTeacherGoOnAcrossABrokerRestart) {
  std::vector<Pupil> pupils;
  for (int i = 0; i < 3; ++i) pupils.push_back(followRoom(pupilSettings(), room_->room()));
  const std::vector<std::string> actions = lessonActions();
  for (size_t i = 0; i < actions.size() / 2; ++i) act(actions[i]);
  broker_->stop();
  broker_->start();  // the same storage and ports: the room's record is still there
  for (size_t i = actions.size() / 2; i < actions.size(); ++i) act(actions[i]);
  expectAllEqual(pupils, *teacher_);
  pupils.push_back(followRoom(pupilSettings(), room_->room()));  // and one who joins after
  expectAllEqual(pupils, *teacher_);
}

// 戻す, 進む and 開く on the teacher's board reach every follower: undos, redos, a new
// action after an undo (which drops what could be redone), a board opened in the middle of
// the lesson; two followers from the start and one who joins after all of it show the
// teacher's picture after every action, and the last is a fresh run of what is left.
TEST_F(ClassRoomTest, UndoRedoAndAnOpenedBoardReachEveryFollower) {
  std::vector<Pupil> pupils;
  for (int i = 0; i < 2; ++i) pupils.push_back(followRoom(pupilSettings(), room_->room()));
  const auto shown = [&](const std::string& what) {
    for (size_t i = 0; i < pupils.size(); ++i) {
      ASSERT_TRUE(pupils[i].board->waitFor(teacher_->actions(), kShowMs)) << "pupil " << i;
      ASSERT_EQ(pupils[i].board->digests().back(), teacher_->digests().back())
          << "pupil " << i << " after action " << teacher_->actions() << ": " << what;
    }
  };
  const char* const before[] = {
      "right", "right", "d", "move 300 330 press none move 310 335 none release none", "undo",
      "undo", "redo", "a", "redo", "undo", "undo", "redo", "s", "3"};
  for (const char* action : before) {
    act(action);
    shown(action);
  }
  // A board saved elsewhere, opened on the teacher's board: "open" and then its record.
  std::string error;
  ASSERT_TRUE(teacher_->open("# a saved board\nleft\nleft\ns\nd\n", error)) << error;
  shown("the opened board");
  for (const char* action : {"undo", "up", "redo", "undo", "move 200 300 press none release none"}) {
    act(action);
    shown(action);
  }
  pupils.push_back(followRoom(pupilSettings(), room_->room()));
  expectAllEqual(pupils, *teacher_);

  KeyScript left;
  Image fresh;
  ASSERT_TRUE(parseKeyScript("left left s move 200 300 press none release none", "left", left,
                             error));
  ASSERT_TRUE(renderRecord(left, {}, fresh, error)) << error;
  EXPECT_EQ(teacher_->picture().rgba, fresh.rgba);
}

}  // namespace
}  // namespace zukei::testing
