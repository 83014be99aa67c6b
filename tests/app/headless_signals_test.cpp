// What a signal does to a headless run, whenever it comes: before the lesson (waiting for
// the script or for a FIFO's reader), while the lesson runs, and after it has ended while
// the picture is made. Every terminating signal gives 128 + its number and leaves no file,
// not even a temporary one; a run that ends by itself leaves both files whole.
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <thread>

#include "headless_process.h"

namespace zukei::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr auto kPatience = 60s;

void writeFile(const fs::path& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

std::set<std::string> names(const fs::path& folder) {
  std::set<std::string> found;
  for (const auto& entry : fs::directory_iterator(folder))
    found.insert(entry.path().filename().string());
  return found;
}

// The hidden temporary file of an output named name, or "" while there is none.
fs::path temporaryOf(const fs::path& folder, const std::string& name) {
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().filename().string().starts_with("." + name + ".")) return entry.path();
  return {};
}

bool hasOpen(pid_t pid, const fs::path& path) {
  std::error_code ec;
  for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec))
    if (fs::read_symlink(fd.path(), ec) == path) return true;
  return false;
}

// The process has ended and waits to be reaped.
bool hasEnded(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const size_t name = line.rfind(')');  // the command's name may hold spaces
  return name == std::string::npos || line.substr(name + 2, 1) == "Z";
}

enum class Phase {
  ReadingTheScript,    // the script is a FIFO no one writes to
  WaitingForAReader,   // the log is a FIFO no one reads; the picture's temporary file is made
  RunningTheLesson,    // a long script, its log being written
  MakingThePicture,    // the lesson has ended and its log is complete; a large picture
};

const char* describe(Phase phase) {
  switch (phase) {
    case Phase::ReadingTheScript: return "reading the script";
    case Phase::WaitingForAReader: return "waiting for a reader";
    case Phase::RunningTheLesson: return "running the lesson";
    case Phase::MakingThePicture: return "making the picture";
  }
  return "?";
}

struct SignalFixture : ::testing::Test {
  fs::path folder;

  void SetUp() override {
    std::string pattern = (fs::path(::testing::TempDir()) / "zukei-signals-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder = fs::canonical(pattern);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }

  // Runs one case in a folder of its own: starts zukei, waits for the phase, sends the
  // signals and gives how the run ended; the folder must hold only what it held before.
  void expectStopped(Phase phase, std::vector<int> signals, size_t index) {
    // A run caught too late (it ended before its log was seen growing, as a loaded machine
    // can make it) says nothing of signals: it is tried again with a script twice as long.
    for (int length = 20000; length <= 320000; length *= 2)
      if (stopped(phase, signals, index, length)) return;
    ADD_FAILURE() << describe(phase) << ": the lesson always ended before it was seen running";
  }

  // One try of expectStopped; false when the run ended before the phase was seen.
  bool stopped(Phase phase, const std::vector<int>& signals, size_t index, int length) {
    const std::string label = std::string(describe(phase)) + ", signal " +
                              std::to_string(signals.front());
    const fs::path here = folder / std::to_string(index);
    std::error_code cleared;
    fs::remove_all(here, cleared);
    fs::create_directory(here);
    const fs::path keys = here / "s.keys";
    const fs::path log = here / "s.log";
    std::vector<std::string> args = {"--headless", "--keys", keys.string(), "--log-calls",
                                     log.string(), "--png", (here / "s.png").string()};
    std::string script = "a right 1\n";
    if (phase == Phase::RunningTheLesson)
      for (int i = 0; i < length; ++i) script += "right left none none\n";
    if (phase == Phase::MakingThePicture) args.insert(args.end(), {"--scale", "4"});
    if (phase == Phase::ReadingTheScript) {
      EXPECT_EQ(::mkfifo(keys.c_str(), 0644), 0);
    } else {
      writeFile(keys, script);
    }
    if (phase == Phase::WaitingForAReader) {
      EXPECT_EQ(::mkfifo(log.c_str(), 0644), 0);
    }
    const std::set<std::string> before = names(here);

    ZukeiProcess process(args);
    const std::function<bool()> reached = [&] {
      switch (phase) {
        case Phase::ReadingTheScript: return hasOpen(process.pid(), keys);
        case Phase::WaitingForAReader: return !temporaryOf(here, "s.png").empty();
        case Phase::RunningTheLesson: {
          const fs::path temporary = temporaryOf(here, "s.log");
          std::error_code ec;
          return !temporary.empty() && fs::file_size(temporary, ec) > 0;
        }
        case Phase::MakingThePicture: {
          const fs::path temporary = temporaryOf(here, "s.log");
          return !temporary.empty() && readFile(temporary).ends_with("PsEND 0\n");
        }
      }
      return false;
    };
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    bool ended = false;
    while (!reached() && !(ended = hasEnded(process.pid())) &&
           std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(1ms);
    if (ended && phase == Phase::RunningTheLesson) {
      process.wait();
      return false;
    }
    for (const int signal : signals) process.signal(signal);
    const ProcessEnd end = process.wait();
    EXPECT_EQ(end.status, 128 + signals.front()) << label << ": " << end.err;
    EXPECT_EQ(end.err, "zukei: stopped by signal " + std::to_string(signals.front()) +
                           "; no output written\n")
        << label;
    EXPECT_EQ(names(here), before) << label;
    return true;
  }

  // Every case at once, each on a thread of its own, so that the table takes the time of
  // its slowest case.
  void expectAllStopped(Phase phase, const std::vector<std::vector<int>>& cases) {
    std::vector<std::thread> runs;
    for (size_t i = 0; i < cases.size(); ++i)
      runs.emplace_back([this, phase, &cases, i] { expectStopped(phase, cases[i], i); });
    for (std::thread& run : runs) run.join();
  }
};

const std::vector<std::vector<int>> kSignals = {
    {SIGINT}, {SIGTERM}, {SIGHUP}, {SIGUSR1}, {SIGPIPE}, {SIGUSR2}, {SIGALRM}, {SIGQUIT}};

TEST_F(SignalFixture, BeforeTheLessonWhileTheScriptIsAwaited) {
  expectAllStopped(Phase::ReadingTheScript, kSignals);
}

TEST_F(SignalFixture, BeforeTheLessonWhileAFifoAwaitsItsReader) {
  expectAllStopped(Phase::WaitingForAReader, kSignals);
}

TEST_F(SignalFixture, WhileTheLessonRuns) {
  std::vector<std::vector<int>> cases = kSignals;
  cases.push_back({SIGRTMIN + 1});
  // More Ctrl+C right after the first change nothing.
  cases.push_back({SIGINT, SIGINT, SIGINT});
  expectAllStopped(Phase::RunningTheLesson, cases);
}

TEST_F(SignalFixture, AfterTheLessonUntilTheFilesAreInPlace) {
  expectAllStopped(Phase::MakingThePicture, kSignals);
}

TEST_F(SignalFixture, AnIgnoredHangUpStaysIgnoredAndTheRunWritesBothFiles) {
  std::string script;
  for (int i = 0; i < 2000; ++i) script += "right left none\n";
  writeFile(folder / "s.keys", script + "1\n");
  ZukeiProcess::Settings settings;
  settings.ignored = {SIGHUP};  // as nohup starts it
  ZukeiProcess process({"--headless", "--keys", (folder / "s.keys").string(), "--log-calls",
                        (folder / "s.log").string(), "--png", (folder / "s.png").string()},
                       settings);
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (temporaryOf(folder, "s.log").empty() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(1ms);
  process.signal(SIGHUP);
  const ProcessEnd end = process.wait();
  EXPECT_EQ(end.status, 0) << end.err;
  EXPECT_EQ(names(folder), (std::set<std::string>{"s.keys", "s.log", "s.png"}));
  EXPECT_TRUE(readFile(folder / "s.log").ends_with("PsEND 0\n"));
  EXPECT_EQ(readFile(folder / "s.png").substr(0, 4), "\x89PNG");
}

TEST_F(SignalFixture, AReaderThatGoesAwayStopsTheRunWithBrokenPipe) {
  std::string script;
  for (int i = 0; i < 2000; ++i) script += "right left none\n";
  writeFile(folder / "s.keys", script + "1\n");
  ZukeiProcess process({"--headless", "--keys", (folder / "s.keys").string(), "--log-calls",
                        "-", "--png", (folder / "s.png").string()});
  process.closeOutput();  // as `zukei ... | head` after head has ended
  const ProcessEnd end = process.wait();
  EXPECT_EQ(end.status, 128 + SIGPIPE) << end.err;
  EXPECT_EQ(names(folder), (std::set<std::string>{"s.keys"}));
}

}  // namespace
}  // namespace zukei::testing
