// scripts/class-broker: the credentials it generates and how it keeps them.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "class_credentials.h"
#include "test_broker.h"

namespace zukei::testing {
namespace {

// Built from the source directory fixed at compile time, so the tests run the script in the source
// tree whatever directory they are started from.
const std::string kScript = std::string(ZUKEI_SOURCE_DIR) + "/scripts/class-broker";

// A file that cannot be opened reads as "", in which a search for a password finds nothing. The
// search for a hash prefix below is what shows that there was text to search.
std::string read(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

mode_t modeOf(const std::string& path) {
  // Zeroed first, so when stat fails the result is mode 0, which matches neither 0700 nor 0600 and
  // fails the comparison.
  struct stat info {};
  ::stat(path.c_str(), &info);
  // Keeps the permission bits alone: a regular file's 0100600 becomes 0600.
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
  // The teacher's file also carries the pupils' password, and both files must agree on it.
  EXPECT_EQ(teacher.pupilPassword, pupil.password);
  // The broker's file holds only the hashes.
  const std::string hashes = read(dir + "/credentials.conf");
  EXPECT_EQ(hashes.find(teacher.password), std::string::npos);
  EXPECT_EQ(hashes.find(pupil.password), std::string::npos);
  // "$2y$" is the prefix of a bcrypt hash.
  EXPECT_NE(hashes.find("$2y$"), std::string::npos);

  // Set up again with other settings: the same installation, the same passwords.
  ASSERT_EQ(runCommand({kScript, "init", dir, "--host", "127.0.0.1", "--port", "4333"}).status, 0);
  // A fresh object, so what is compared below comes from the file as the second init left it.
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
  // Each row is the script's arguments after its own path: malformed values, an option without its
  // value, an unknown option or command, a missing file, and a start without an init.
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
    // Status 2 along with the script's own prefix on stderr tells a refusal by the script from a
    // crash or a failure to run it.
    EXPECT_EQ(end.status, 2) << args[0] << " " << args.back();
    EXPECT_NE(end.err.find("class-broker: "), std::string::npos) << end.err;
  }
}

// The pages' way in: the broker answers a WebSocket handshake on its WebSocket port.
TEST(ClassBrokerSetup, TheBrokerTakesPagesOnItsWebSocketPort) {
  TempFolder folder;
  TestBroker broker(folder.path(), "broker");
  broker.start();
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(uint16_t(broker.websocketPort()));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // The empty line at the end closes the request; without it the server would go on waiting for
  // headers.
  const std::string handshake =
      "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
      "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
  ASSERT_EQ(::write(fd, handshake.data(), handshake.size()), ssize_t(handshake.size()));
  // Zero-filled and read one byte short of its size, so the answer is a terminated string however
  // much arrives.
  char answer[256] = {};
  const ssize_t n = ::read(fd, answer, sizeof answer - 1);
  ::close(fd);
  ASSERT_GT(n, 0);
  // rfind from position 0 can match only at the start, which makes it a prefix test; 101 is HTTP's
  // status for switching protocols.
  EXPECT_EQ(std::string(answer).rfind("HTTP/1.1 101", 0), 0u) << answer;
}

}  // namespace
}  // namespace zukei::testing
