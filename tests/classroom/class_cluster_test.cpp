// Three brokers in a cluster with the room's record kept three times: followers spread
// over them, one broker killed in the middle of the lesson, and every board still ends as
// the teacher's.
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>

#include "class_room_fixture.h"

namespace zukei::testing {
namespace {

constexpr int kBrokers = 3;
constexpr int kFollowersEach = 4;

// Three brokers that know one another's route ports, started in a folder of their own.
std::vector<std::unique_ptr<TestBroker>> startCluster(const std::string& folder) {
  std::vector<int> routePorts;
  for (int i = 0; i < kBrokers; ++i) routePorts.push_back(freePort());
  std::vector<std::unique_ptr<TestBroker>> brokers;
  for (int i = 0; i < kBrokers; ++i) {
    TestBroker::Cluster cluster;
    cluster.routePort = routePorts[size_t(i)];
    for (int j = 0; j < kBrokers; ++j)
      if (j != i) cluster.otherRoutePorts.push_back(routePorts[size_t(j)]);
    if (i > 0) cluster.credentialsFrom = brokers[0]->dir();
    brokers.push_back(
        std::make_unique<TestBroker>(folder, "member" + std::to_string(i), &cluster));
  }
  for (auto& broker : brokers) broker->start();
  return brokers;
}

TEST(ClassCluster, FollowersOnThreeBrokersEndEqualWhenOneIsKilled) {
  TempFolder folder;
  // A free port is closed again before a broker takes it, and another test on a loaded
  // machine may take it first (nine ports here): then the cluster is made anew on others.
  std::vector<std::unique_ptr<TestBroker>> brokers;
  for (int attempt = 0; brokers.empty(); ++attempt) {
    const std::string tried = folder.path() + "/cluster" + std::to_string(attempt);
    try {
      std::filesystem::create_directories(tried);
      brokers = startCluster(tried);
    } catch (const std::runtime_error& error) {
      if (attempt == 2 || std::string(error.what()).find("address already in use") ==
                              std::string::npos)
        throw;
    }
  }
  // Each device knows every member, its own first.
  const auto settingsFor = [&](ClassCredentials credentials, int first) {
    LinkSettings settings = LinkSettings::from(credentials);
    settings.servers.clear();
    for (int j = 0; j < kBrokers; ++j)
      settings.servers.push_back(brokers[size_t((first + j) % kBrokers)]->url());
    return settings;
  };

  const std::unique_ptr<BrokerLink> teacherLink =
      connectOrFail(settingsFor(brokers[0]->teacher(), 0));
  ASSERT_TRUE(teacherLink);
  TeacherRoom room(*teacherLink, newRoomId());
  std::string error;
  // The cluster elects its leaders for stored streams in its first seconds.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!room.open(kBrokers, error) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
  ASSERT_TRUE(room.open(kBrokers, error)) << error;  // opening again changes nothing

  std::vector<Pupil> pupils;
  for (int i = 0; i < kBrokers * kFollowersEach; ++i)
    pupils.push_back(followRoom(settingsFor(brokers[0]->pupil(), i % kBrokers), room.room()));
  TeachingBoard teacher(room, {});
  const std::vector<std::string> actions = lessonActions();
  for (size_t i = 0; i < actions.size(); ++i) {
    if (i == actions.size() / 2) brokers[1]->kill();
    ASSERT_TRUE(teacher.act(actions[i], error)) << error;
  }
  expectAllEqual(pupils, teacher);
}

}  // namespace
}  // namespace zukei::testing
