// scripts/class-broker: the credentials it generates and how it keeps them.
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "class_credentials.h"
#include "test_broker.h"

namespace zukei::testing {
namespace {

const std::string kScript = std::string(ZUKEI_SOURCE_DIR) + "/scripts/class-broker";

std::string read(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

mode_t modeOf(const std::string& path) {
  struct stat info {};
  ::stat(path.c_str(), &info);
  return info.st_mode & 0777;
}

TEST(ClassBrokerSetup, CredentialsAreRandomPrivateHashedAndKept) {
  TempFolder folder;
  const std::string dir = folder.path() + "/class";
  ASSERT_EQ(runCommand({kScript, "init", dir, "--host", "127.0.0.1"}).status, 0);
  EXPECT_EQ(modeOf(dir), 0700u);
  for (const char* file : {"credentials.conf", "teacher.credentials", "pupil.credentials",
                           "settings.conf", "route.secret"})
    EXPECT_EQ(modeOf(dir + "/" + file), 0600u) << file;

  ClassCredentials teacher, pupil;
  std::string error;
  ASSERT_TRUE(loadCredentials(dir + "/teacher.credentials", teacher, error)) << error;
  ASSERT_TRUE(loadCredentials(dir + "/pupil.credentials", pupil, error)) << error;
  EXPECT_GE(teacher.password.size(), 24u);
  EXPECT_NE(teacher.password, pupil.password);
  EXPECT_EQ(teacher.pupilPassword, pupil.password);
  // The broker's file holds only the hashes.
  const std::string hashes = read(dir + "/credentials.conf");
  EXPECT_EQ(hashes.find(teacher.password), std::string::npos);
  EXPECT_EQ(hashes.find(pupil.password), std::string::npos);
  EXPECT_NE(hashes.find("$2y$"), std::string::npos);

  // Set up again with other settings: the same installation, the same passwords.
  ASSERT_EQ(runCommand({kScript, "init", dir, "--host", "127.0.0.1", "--port", "4333"}).status, 0);
  ClassCredentials again;
  ASSERT_TRUE(loadCredentials(dir + "/teacher.credentials", again, error));
  EXPECT_EQ(again.password, teacher.password);
  EXPECT_EQ(again.servers.front(), "nats://127.0.0.1:4333");

  // Another installation has passwords of its own.
  const std::string other = folder.path() + "/other";
  ASSERT_EQ(runCommand({kScript, "init", other, "--host", "127.0.0.1"}).status, 0);
  ClassCredentials otherTeacher;
  ASSERT_TRUE(loadCredentials(other + "/teacher.credentials", otherTeacher, error));
  EXPECT_NE(otherTeacher.password, teacher.password);
}

TEST(ClassBrokerSetup, BadSettingsAreRefusedWithOneLine) {
  TempFolder folder;
  const std::string dir = folder.path() + "/class";
  const std::vector<std::vector<std::string>> cases = {
      {"init", dir, "--port", "42x"},
      {"init", dir, "--name", "a b"},
      {"init", dir, "--host"},
      {"init", dir, "--bogus", "1"},
      {"init", dir, "--cert", folder.path() + "/missing.pem", "--key", "k"},
      {"init", dir, "--routes", "http://h:1", "--route-port", "6222"},
      {"start", folder.path() + "/never-set-up"},
      {"launch", dir},
  };
  for (const auto& args : cases) {
    std::vector<std::string> command = {kScript};
    command.insert(command.end(), args.begin(), args.end());
    const CommandEnd end = runCommand(command);
    EXPECT_EQ(end.status, 2) << args[0] << " " << args.back();
    EXPECT_NE(end.err.find("class-broker: "), std::string::npos) << end.err;
  }
}

}  // namespace
}  // namespace zukei::testing
