// zukei-class as processes: a teacher's board played from a key script, pupils' devices
// that follow it headless and write their pictures, a 提出 and the teacher's 注目.
#include <fstream>
#include <sstream>
#include <thread>

#include "class_room_fixture.h"
#include "png_reader.h"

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
  // The same picture; the pupil's own PNG also carries its record.
  Image spotlight, pupils;
  std::string error;
  ASSERT_TRUE(test::readPng(folder.path() + "/spotlight.png", spotlight, error)) << error;
  ASSERT_TRUE(test::readPng(folder.path() + "/own.png", pupils, error)) << error;
  EXPECT_EQ(spotlight.width, pupils.width);
  EXPECT_EQ(spotlight.rgba, pupils.rgba);
}

// teach --open: a board saved as a PNG opened first, then a script with undos and redos
// that reach back into it; a follower ends on the picture of a headless run of the saved
// board's script and the teacher's one after the other.
TEST(ClassCommand, AnOpenedBoardAndTheScriptsUndosReachTheFollower) {
  TempFolder folder;
  TestBroker broker(folder.path(), "broker");
  broker.start();
  const std::string room = newRoomId();
  const std::string saved = "right right d move 250 320 press none move 260 330 none release none";
  const std::string taught = "undo undo redo a undo s redo";
  std::ofstream(folder.path() + "/saved.keys") << saved << "\n";
  std::ofstream(folder.path() + "/taught.keys") << taught << "\n";
  std::ofstream(folder.path() + "/both.keys") << saved << "\n" << taught << "\n";
  const std::string zukei = ZUKEI_BINARY;
  const auto headless = [&](const std::string& keys, const std::string& png) {
    const CommandEnd end = runCommand({zukei, "--headless", "--keys", folder.path() + keys,
                                       "--scale", "2", "--png", folder.path() + png});
    EXPECT_EQ(end.status, 0) << end.err;
  };
  headless("/saved.keys", "/saved.png");
  headless("/both.keys", "/both.png");

  const CommandEnd teach = runCommand(
      {kClass, "teach", "--credentials", broker.teacherFile(), "--room", room, "--open",
       folder.path() + "/saved.png", "--keys", folder.path() + "/taught.keys", "--scale", "2"});
  ASSERT_EQ(teach.status, 0) << teach.err;
  const std::string published = teach.out.substr(teach.out.rfind("published ") + 10);
  const CommandEnd followed = runCommand(
      {kClass, "follow", "--credentials", broker.pupilFile(), "--room", room, "--actions",
       std::to_string(std::stoul(published)), "--scale", "2", "--png", folder.path() + "/pupil.png"});
  ASSERT_EQ(followed.status, 0) << followed.err;
  Image pupil, expected;
  std::string error;
  ASSERT_TRUE(test::readPng(folder.path() + "/pupil.png", pupil, error)) << error;
  ASSERT_TRUE(test::readPng(folder.path() + "/both.png", expected, error)) << error;
  EXPECT_EQ(pupil.width, expected.width);
  EXPECT_EQ(pupil.rgba, expected.rgba);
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
