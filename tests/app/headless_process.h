// zukei run as a process of its own, for what only a whole process shows: where its
// outputs land, what a signal does to it. The child starts with every signal at its
// default and none blocked (the test runner's own settings do not leak into it), its
// standard input empty and its standard output and error read by the test.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace zukei::testing {

struct ProcessEnd {
  int status = -1;  // the exit status; 1000 + N when signal N killed the process
  std::string out;
  std::string err;
};

class ZukeiProcess {
 public:
  struct Settings {
    // Signals the child starts with ignored, as nohup or a shell's background job does.
    std::vector<int> ignored;
    // The child's standard output goes to this path instead of to the test.
    std::string outputPath;
  };

  ZukeiProcess(const std::vector<std::string>& args, const Settings& settings);
  explicit ZukeiProcess(const std::vector<std::string>& args)
      : ZukeiProcess(args, Settings{}) {}
  ~ZukeiProcess();
  ZukeiProcess(const ZukeiProcess&) = delete;
  ZukeiProcess& operator=(const ZukeiProcess&) = delete;

  pid_t pid() const { return pid_; }
  void signal(int number) const;
  // Closes the test's end of the child's standard output: its next write finds no reader.
  void closeOutput();
  // Reads the child's output to its end and waits for it.
  ProcessEnd wait();

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  int err_ = -1;
};

// Runs zukei with args to its end.
ProcessEnd runZukei(const std::vector<std::string>& args,
                    const ZukeiProcess::Settings& settings = {});

}  // namespace zukei::testing
