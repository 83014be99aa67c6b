// Class brokers for tests: each in a temporary folder of its own (credentials, settings,
// storage), set up and started with scripts/class-broker on loopback ports that were free,
// and stopped by the test itself, also when it fails (the destructor kills what is left)
// or crashes (each broker dies with the test process).
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "class_credentials.h"

namespace zukei::testing {

// A port of 127.0.0.1 that nothing listens on now.
int freePort();

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

class TestBroker {
 public:
  struct Cluster {
    std::string name;
    int routePort = 0;
    std::vector<int> otherRoutePorts;
    std::string credentialsFrom;  // another member's folder
  };

  // Sets the broker up in folder/NAME on free ports (a cluster member with cluster).
  TestBroker(const std::string& folder, const std::string& name, const Cluster* cluster = nullptr);
  ~TestBroker();
  TestBroker(const TestBroker&) = delete;
  TestBroker& operator=(const TestBroker&) = delete;

  // Starts it and waits until it takes connections (and, alone, stored streams).
  void start();
  void stop();  // SIGTERM, as an administrator stops it, and waits
  void kill();  // SIGKILL: the broker is gone at once

  const std::string& dir() const { return dir_; }
  int port() const { return port_; }
  int websocketPort() const { return websocketPort_; }
  std::string url() const;
  std::string teacherFile() const { return dir_ + "/teacher.credentials"; }
  std::string pupilFile() const { return dir_ + "/pupil.credentials"; }
  ClassCredentials teacher() const;
  ClassCredentials pupil() const;

 private:
  std::string dir_;
  int port_ = 0;
  int websocketPort_ = 0;
  pid_t pid_ = -1;
};

// Runs a command to its end; its exit status, standard output and error.
struct CommandEnd {
  int status = -1;
  std::string out;
  std::string err;
};
CommandEnd runCommand(const std::vector<std::string>& args);

}  // namespace zukei::testing
