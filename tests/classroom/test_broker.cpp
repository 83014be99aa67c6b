#include "test_broker.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace zukei::testing {
namespace {

const std::string kScript = std::string(ZUKEI_SOURCE_DIR) + "/scripts/class-broker";

// Starts a child that dies with this process, so that a test that crashes leaves no broker
// behind (the death signal outlives the exec of the broker by the script).
pid_t spawn(const std::vector<std::string>& args, int out, int err) {
  int input[2];
  if (::pipe2(input, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  std::vector<std::string> copy = args;
  std::vector<char*> argv;
  for (std::string& arg : copy) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid == 0) {  // only async-signal-safe calls until the exec
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(127);
    ::close(input[1]);  // an empty standard input
    ::dup2(input[0], STDIN_FILENO);
    ::dup2(out, STDOUT_FILENO);
    ::dup2(err, STDERR_FILENO);
    ::execve(argv[0], argv.data(), environ);
    ::_exit(127);
  }
  ::close(input[0]);
  ::close(input[1]);
  if (pid < 0) throw std::runtime_error("cannot start " + args[0]);
  return pid;
}

std::string readAll(int fd) {
  std::string text;
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, size_t(n));
  return text;
}

bool accepts(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(uint16_t(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return ok;
}

ClassCredentials load(const std::string& path) {
  ClassCredentials credentials;
  std::string error;
  if (!loadCredentials(path, credentials, error)) throw std::runtime_error(error);
  return credentials;
}

// The end of a broker's log, for the message of a broker that did not start.
std::string logTail(const std::string& log) {
  std::ifstream in(log);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return text.size() > 2000 ? text.substr(text.size() - 2000) : text;
}

}  // namespace

int freePort() {
  // The kernel may hand a closed port out again: a test's brokers (a cluster takes nine
  // ports) must never be given the same one twice.
  static std::mutex mutex;
  static std::set<int> given;
  const std::lock_guard<std::mutex> lock(mutex);
  for (int tries = 0; tries < 100; ++tries) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
      ::close(fd);
      throw std::runtime_error("no free port");
    }
    ::close(fd);
    if (given.insert(ntohs(address.sin_port)).second) return ntohs(address.sin_port);
  }
  throw std::runtime_error("no free port");
}

TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "zukei-class-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

CommandEnd runCommand(const std::vector<std::string>& args) {
  int out[2], err[2];
  if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0)
    throw std::runtime_error("pipe failed");
  const pid_t pid = spawn(args, out[1], err[1]);
  ::close(out[1]);
  ::close(err[1]);
  CommandEnd end;
  std::thread errors([&] { end.err = readAll(err[0]); });
  end.out = readAll(out[0]);
  errors.join();
  ::close(out[0]);
  ::close(err[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  end.status = WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
  return end;
}

TestBroker::TestBroker(const std::string& folder, const std::string& name,
                       const Cluster* cluster)
    : dir_(folder + "/" + name), port_(freePort()), websocketPort_(freePort()) {
  std::vector<std::string> args = {kScript, "init", dir_, "--host", "127.0.0.1",
                                   "--port", std::to_string(port_), "--ws-port",
                                   std::to_string(websocketPort_), "--name", name};
  if (cluster != nullptr) {
    std::string routes;
    for (const int other : cluster->otherRoutePorts)
      routes += (routes.empty() ? "" : ",") + std::string("nats-route://127.0.0.1:") +
                std::to_string(other);
    args.insert(args.end(), {"--route-port", std::to_string(cluster->routePort), "--routes",
                             routes});
    if (!cluster->credentialsFrom.empty())
      args.insert(args.end(), {"--credentials-from", cluster->credentialsFrom});
  }
  const CommandEnd end = runCommand(args);
  if (end.status != 0) throw std::runtime_error("class-broker init failed: " + end.err);
}

TestBroker::~TestBroker() {
  if (pid_ > 0) kill();
}

std::string TestBroker::url() const { return "nats://127.0.0.1:" + std::to_string(port_); }
ClassCredentials TestBroker::teacher() const { return load(teacherFile()); }
ClassCredentials TestBroker::pupil() const { return load(pupilFile()); }

void TestBroker::start() {
  const std::string log = dir_ + "/broker.log";
  const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  pid_ = spawn({kScript, "start", dir_}, fd, fd);
  ::close(fd);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (!accepts(port_)) {
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      throw std::runtime_error("the broker ended at its start; its log " + log + " ends:\n" +
                               logTail(log));
    }
    if (std::chrono::steady_clock::now() > deadline)
      throw std::runtime_error("the broker did not start; its log " + log + " ends:\n" +
                               logTail(log));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

void TestBroker::stop() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  ::waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

void TestBroker::kill() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

}  // namespace zukei::testing
