// One broker of a test's own on loopback, the teacher's link and room on it, and pupils'
// boards that follow the room, each on a connection of its own.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "class_link.h"
#include "following_board.h"
#include "record_actions.h"
#include "room_address.h"
#include "teaching_board.h"
#include "test_broker.h"

namespace zukei::testing {

// A teacher's lesson: turns, segments, overlays, the copy turned, the hint, the pen's
// colour and two strokes, the transition and back.
inline const char kLesson[] =
    "right right right left d a s up up down 3 4 "
    "move 300 330 press move 304 332 move 308 335 move 312 337 release "
    "5 move 200 300 press none move 210 300 release "
    "+ + up - - - right";

inline std::vector<std::string> lessonActions() {
  KeyScript script;
  std::string error;
  parseKeyScript(kLesson, "lesson", script, error);
  return splitActions(script);
}

// How long a device may take to show an action in a test: generous, the machine is shared.
constexpr int64_t kShowMs = 30000;

struct Pupil {
  std::unique_ptr<BrokerLink> link;
  std::unique_ptr<FollowingBoard> board;
};

inline std::unique_ptr<BrokerLink> connectOrFail(LinkSettings settings) {
  std::string error;
  std::unique_ptr<BrokerLink> link = BrokerLink::connect(settings, error);
  EXPECT_TRUE(link) << error;
  return link;
}

inline Pupil followRoom(LinkSettings settings, const std::string& room) {
  Pupil pupil;
  pupil.link = connectOrFail(std::move(settings));
  if (!pupil.link) return pupil;
  pupil.board = std::make_unique<FollowingBoard>(*pupil.link, room, HeadlessOutput{});
  std::string error;
  EXPECT_TRUE(pupil.board->start(error)) << error;
  return pupil;
}

// Every pupil shows the teacher's picture after the teacher's latest action.
inline void expectAllEqual(const std::vector<Pupil>& pupils, const TeachingBoard& teacher) {
  for (size_t i = 0; i < pupils.size(); ++i) {
    ASSERT_TRUE(pupils[i].board->waitFor(teacher.actions(), kShowMs)) << "pupil " << i;
    EXPECT_EQ(pupils[i].board->digests(), teacher.digests()) << "pupil " << i;
    EXPECT_EQ(pupils[i].board->picture().rgba, teacher.picture().rgba) << "pupil " << i;
    EXPECT_TRUE(pupils[i].board->refused().empty()) << pupils[i].board->refused().front();
  }
}

class ClassRoomTest : public ::testing::Test {
 protected:
  void SetUp() override {
    broker_ = std::make_unique<TestBroker>(folder_.path(), "broker");
    broker_->start();
    teacherLink_ = connectOrFail(LinkSettings::from(broker_->teacher()));
    ASSERT_TRUE(teacherLink_);
    room_ = std::make_unique<TeacherRoom>(*teacherLink_, newRoomId());
    std::string error;
    ASSERT_TRUE(room_->open(1, error)) << error;
    teacher_ = std::make_unique<TeachingBoard>(*room_, HeadlessOutput{});
  }

  void act(const std::string& words) {
    std::string error;
    ASSERT_TRUE(teacher_->act(words, error)) << error;
  }

  LinkSettings pupilSettings() const { return LinkSettings::from(broker_->pupil()); }

  TempFolder folder_;
  std::unique_ptr<TestBroker> broker_;
  std::unique_ptr<BrokerLink> teacherLink_;
  std::unique_ptr<TeacherRoom> room_;
  std::unique_ptr<TeachingBoard> teacher_;
};

}  // namespace zukei::testing
