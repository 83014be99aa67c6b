// zukei-class as processes: a teacher's board played from a key script, pupils' devices
// that follow it headless and write their pictures, a 提出 and the teacher's 注目.
#include <fstream>
#include <sstream>
#include <thread>

#include "class_room_fixture.h"

namespace zukei::testing {
namespace {

const std::string kClass = ZUKEI_CLASS_BINARY;

std::string read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(ClassCommand, FollowersWriteTheTeachersPictureAndSpotlightShowsAHandIn) {
  TempFolder folder;
  TestBroker broker(folder.path(), "broker");
  broker.start();
  const std::string room = runCommand({kClass, "room"}).out.substr(0, 32);
  ASSERT_TRUE(validRoomId(room));
  const std::string lesson = folder.path() + "/lesson.keys";
  std::ofstream(lesson) << kLesson << "\n";
  const std::string actions = std::to_string(lessonActions().size());

  const CommandEnd taught =
      runCommand({kClass, "teach", "--credentials", broker.teacherFile(), "--room", room,
                  "--keys", lesson, "--scale", "2", "--png", folder.path() + "/teacher.png"});
  ASSERT_EQ(taught.status, 0) << taught.err;
  std::vector<std::thread> followers;
  std::vector<CommandEnd> ends(3);
  for (size_t i = 0; i < ends.size(); ++i)
    followers.emplace_back([&, i] {
      ends[i] = runCommand({kClass, "follow", "--credentials", broker.pupilFile(), "--room",
                            room, "--actions", actions, "--scale", "2", "--png",
                            folder.path() + "/pupil" + std::to_string(i) + ".png"});
    });
  for (std::thread& follower : followers) follower.join();
  const std::string teacherPicture = read(folder.path() + "/teacher.png");
  ASSERT_FALSE(teacherPicture.empty());
  for (size_t i = 0; i < ends.size(); ++i) {
    EXPECT_EQ(ends[i].status, 0) << ends[i].err;
    // The digest after every action is the teacher's, and so is the picture.
    EXPECT_EQ(ends[i].out, taught.out.substr(taught.out.find('\n') + 1,
                                             taught.out.rfind("published") -
                                                 taught.out.find('\n') - 1));
    EXPECT_EQ(read(folder.path() + "/pupil" + std::to_string(i) + ".png"), teacherPicture);
  }

  // 提出 and 注目: the teacher's board takes the hand-in and shows it full size.
  const std::string own = folder.path() + "/own.keys";
  std::ofstream(own) << "left left a s move 100 300 press move 120 320 release\n";
  CommandEnd listed;
  std::thread teacherBoard([&] {
    listed = runCommand({kClass, "hand-ins", "--credentials", broker.teacherFile(), "--room",
                         room, "--count", "1", "--spotlight", "じろう", "--png",
                         folder.path() + "/spotlight.png"});
  });
  CommandEnd handedIn;
  for (int attempt = 0; attempt < 50; ++attempt) {  // until the teacher's board listens
    handedIn = runCommand({kClass, "hand-in", "--credentials", broker.pupilFile(), "--room",
                           room, "--name", "じろう", "--keys", own});
    if (handedIn.status == 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  teacherBoard.join();
  ASSERT_EQ(handedIn.status, 0) << handedIn.err;
  ASSERT_EQ(listed.status, 0) << listed.err;
  EXPECT_NE(listed.out.find("hand-in じろう "), std::string::npos) << listed.out;
  const CommandEnd pupilsOwn = runCommand({std::string(ZUKEI_BINARY), "--headless", "--keys",
                                           own, "--png", folder.path() + "/own.png"});
  ASSERT_EQ(pupilsOwn.status, 0) << pupilsOwn.err;
  EXPECT_EQ(read(folder.path() + "/spotlight.png"), read(folder.path() + "/own.png"));
}

TEST(ClassCommand, ABrokerThatIsNotThereIsOneLineAndStatusThree) {
  TempFolder folder;
  TestBroker broker(folder.path(), "never-started");
  const CommandEnd end = runCommand({kClass, "follow", "--credentials", broker.pupilFile(),
                                     "--room", newRoomId()});
  EXPECT_EQ(end.status, 3);
  EXPECT_EQ(end.err, "zukei-class: the class broker cannot be reached\n");
}

}  // namespace
}  // namespace zukei::testing
