// The headless run end to end, in-process, with small stand-in lessons.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "fatal_error.h"
#include "headless_run.h"
#include "screen.h"
#include "zukei_main.h"

namespace zukei {
namespace {

namespace fs = std::filesystem;

const ModuleDescription kModule{"ZUKEI", nullptr, {}};

// Draws a segment for every key until "1", which ends the run through PsEND.
int keyLoopLesson(Console& c) {
  c.PbSetMcbMain(kModule);
  c.PbSetCurLineDbg(10);
  c.PsCLS(0, 0);
  for (;;) {
    c.PbSetCurLineDbg(20);
    const std::string key = c.PfINKEY24(0);
    c.PbCheckTrapMsg();
    if (key == "1") {
      c.PsEND(0);
      return 0;
    }
    if (!key.empty()) c.PsLINE(0, 0, 10, 100, 0, 600, 300, 0, 15, 0, 0, -1, 7);
  }
}

// The faults a lesson might raise: a standard exception, and anything else thrown.
struct StandardFault : std::runtime_error {
  StandardFault() : std::runtime_error("vector index out of range") {}
};
struct NotAnException {};

// Faults at statement 77 after drawing one line.
template <class Fault>
int faultingLesson(Console& c) {
  c.PbSetMcbMain(kModule);
  c.PbSetCurLineDbg(77);
  c.PsLINE(0, 0, 10, 100, 0, 600, 300, 0, 15, 0, 0, -1, 7);
  throw Fault{};
}

struct RunFixture : ::testing::Test {
  fs::path directory;
  std::ostringstream out, err;
  bool lessonRan = false;

  void SetUp() override {
    std::string pattern = (fs::path(::testing::TempDir()) / "zukei-run-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    directory = pattern;
  }
  void TearDown() override { fs::remove_all(directory); }

  std::string path(const std::string& name) const { return (directory / name).string(); }

  void write(const std::string& name, const std::string& content) const {
    std::ofstream(path(name), std::ios::binary) << content;
  }
  std::string read(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
  }
  std::set<std::string> files() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory))
      names.insert(entry.path().filename().string());
    return names;
  }

  int run(const std::vector<std::string>& args, LessonEntry lesson = keyLoopLesson) {
    Program program;
    program.lesson = [this, lesson](Console& c) {
      lessonRan = true;
      return lesson(c);
    };
    return zukeiMain(args, program, out, err);
  }
};

// Width and height from a PNG's IHDR chunk, or {0, 0} when it is no PNG.
std::pair<int, int> pngSize(const std::string& png) {
  if (png.size() < 24 || png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return {0, 0};
  auto word = [&](size_t at) {
    return int(uint8_t(png[at])) << 24 | int(uint8_t(png[at + 1])) << 16 |
           int(uint8_t(png[at + 2])) << 8 | int(uint8_t(png[at + 3]));
  };
  return {word(16), word(20)};
}

TEST_F(RunFixture, TheEndOfTheScriptEndsTheRunWithStatusZero) {
  write("s.keys", "a none\n");
  EXPECT_EQ(run({"--headless", "--keys", path("s.keys"), "--log-calls", path("s.log"),
                 "--png", path("s.png"), "--scale", "2"}),
            0);
  EXPECT_EQ(err.str(), "");
  // The third PfINKEY24 found no token: it is not in the log.
  EXPECT_EQ(read("s.log"),
            "PbSetMcbMain \"ZUKEI\"\n"
            "PbSetCurLineDbg 10\n"
            "PsCLS 0 0\n"
            "PbSetCurLineDbg 20\n"
            "PfINKEY24 0 = \"a\"\n"
            "PsLINE 0 0 10 100 0 600 300 0 15 0 0 -1 7\n"
            "PbSetCurLineDbg 20\n"
            "PfINKEY24 0 = \"\"\n"
            "PbSetCurLineDbg 20\n");
  EXPECT_EQ(pngSize(read("s.png")),
            std::make_pair(Screen::imageWidth(2), Screen::imageHeight(2)));
  EXPECT_EQ(files(), (std::set<std::string>{"s.keys", "s.log", "s.png"}));
}

TEST_F(RunFixture, KeyOneEndsTheRunThroughPsEnd) {
  write("s.keys", "1 a a a");
  EXPECT_EQ(run({"--headless", "--keys", path("s.keys"), "--log-calls", path("s.log")}), 0);
  const std::string log = read("s.log");
  EXPECT_TRUE(log.ends_with("PfINKEY24 0 = \"1\"\nPsEND 0\n")) << log;
  EXPECT_EQ(files(), (std::set<std::string>{"s.keys", "s.log"}));
}

TEST_F(RunFixture, TheDefaultPictureIsAtScaleOne) {
  write("s.keys", "");
  EXPECT_EQ(run({"--headless", "--keys", path("s.keys"), "--png", path("s.png")}), 0);
  EXPECT_EQ(pngSize(read("s.png")),
            std::make_pair(Screen::imageWidth(1), Screen::imageHeight(1)));
}

TEST_F(RunFixture, AFaultReportsTheModuleAndStatementAndKeepsTheLog) {
  const LessonEntry lessons[] = {faultingLesson<StandardFault>,
                                    faultingLesson<NotAnException>};
  for (const LessonEntry& lesson : lessons) {
    write("s.keys", "a");
    err.str("");
    EXPECT_EQ(run({"--headless", "--keys", path("s.keys"), "--log-calls", path("s.log"),
                   "--png", path("s.png")},
                  lesson),
              1);
    EXPECT_EQ(err.str(), fatalErrorText("ZUKEI", 77));
    EXPECT_TRUE(err.str().ends_with("ZUKEI [77行]\r\n")) << err.str();
    EXPECT_EQ(read("s.log"),
              "PbSetMcbMain \"ZUKEI\"\n"
              "PbSetCurLineDbg 77\n"
              "PsLINE 0 0 10 100 0 600 300 0 15 0 0 -1 7\n");
    EXPECT_EQ(files(), (std::set<std::string>{"s.keys", "s.log"}));  // no picture
  }
}

TEST_F(RunFixture, BadInputRunsNothingAndLeavesNoFile) {
  write("good.keys", "a");
  write("bad.keys", "a\n  foo\n");
  fs::create_directory(directory / "sub");
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--headless", "--keys", path("missing.keys"), "--log-calls", path("s.log")},
       "zukei: cannot read key script " + path("missing.keys") + ": No such file or directory\n"},
      {{"--headless", "--keys", path("bad.keys"), "--log-calls", path("s.log")},
       "zukei: " + path("bad.keys") + ":2: unknown token \"foo\"\n"},
      {{"--headless", "--keys", path("good.keys"), "--log-calls", path("no/s.log")},
       "zukei: cannot write call log " + path("no/s.log") + ": No such file or directory\n"},
      {{"--headless", "--keys", path("good.keys"), "--log-calls", path("s.log"), "--png",
        path("no/s.png")},
       "zukei: cannot write PNG " + path("no/s.png") + ": No such file or directory\n"},
      {{"--headless", "--keys", path("good.keys"), "--png", path("sub")},
       "zukei: cannot write PNG " + path("sub") + ": Is a directory\n"},
      {{"--headless", "--keys", path("good.keys"), "--png"}, "zukei: --png needs a value\n"},
      {{"--headless", "--keys", path("good.keys"), "--scale", "0"},
       "zukei: --scale needs a number from 0.25 to 10, not \"0\"\n"},
      // Whatever bytes a name or a token holds, the message is one line of valid UTF-8.
      {{"--headless", "--keys", path("good.keys"), "--png", path("no/\x1b[2J\nx.png")},
       "zukei: cannot write PNG " + path("no/\\x1b[2J\\x0ax.png") + ": No such file or directory\n"},
      {{"--headless", "--keys", path("bad\xff.keys")},
       "zukei: cannot read key script " + path("bad\\xff.keys") + ": No such file or directory\n"},
      {{"--bogus\xc2\x9b"}, "zukei: unknown option \"--bogus\\xc2\\x9b\" (see zukei --help)\n"},
  };
  for (const auto& c : cases) {
    err.str("");
    lessonRan = false;
    EXPECT_EQ(run(c.args), 2);
    EXPECT_EQ(err.str(), c.message);
    EXPECT_FALSE(lessonRan);
    EXPECT_EQ(files(), (std::set<std::string>{"bad.keys", "good.keys", "sub"}));
    EXPECT_TRUE(fs::is_empty(directory / "sub"));
  }
}

// A stop request while the lesson runs ends it at the next check; one that comes after
// the lesson has ended, before the files are in place, still wins. Either way nothing is
// put in place and an old file stays as it was.
TEST_F(RunFixture, AStopRequestLeavesNoFile) {
  write("s.keys", "a a a");
  write("s.log", "the old log");
  volatile std::sig_atomic_t stop = 0;
  Options options;
  options.headless = true;
  options.keys = path("s.keys");
  options.logCalls = path("s.log");
  options.png = path("s.png");
  const LessonEntry stopsAtSecondKey = [&](Console& c) {
    c.PfINKEY24(0);
    stop = SIGTERM;
    c.PbCheckTrapMsg();
    ADD_FAILURE() << "the run went on after the stop request";
    return 0;
  };
  const LessonEntry endsThenIsStopped = [&](Console& c) {
    c.PfINKEY24(0);
    stop = SIGHUP;
    return 0;
  };
  for (const LessonEntry& lesson : {stopsAtSecondKey, endsThenIsStopped}) {
    stop = 0;
    err.str("");
    const int status = runHeadless(options, lesson, err, &stop);
    EXPECT_EQ(status, 128 + stop);
    EXPECT_EQ(err.str(), "zukei: stopped by signal " + std::to_string(stop) +
                             "; no output written\n");
    EXPECT_EQ(files(), (std::set<std::string>{"s.keys", "s.log"}));
    EXPECT_EQ(read("s.log"), "the old log");
  }
}

TEST_F(RunFixture, AScriptTokenThatIsNotUtf8IsEscapedInTheMessage) {
  write("bad.keys", "a\n\xff\xfe\xe5\x9b\xb3\x01\n");
  EXPECT_EQ(run({"--headless", "--keys", path("bad.keys")}), 2);
  EXPECT_EQ(err.str(), "zukei: " + path("bad.keys") +
                           ":2: unknown token \"\\xff\\xfe図\\x01\"\n");
}

// Both files or neither: when the second cannot be put in place, the first is taken back,
// an old file restored and a new one removed.
TEST_F(RunFixture, WhenThePictureCannotBePutInPlaceTheLogIsTakenBack) {
  for (const bool oldLog : {true, false}) {
    SCOPED_TRACE(oldLog ? "an old log" : "no old log");
    write("s.keys", "a");
    fs::remove(path("s.log"));
    if (oldLog) write("s.log", "the old log");
    err.str("");
    // While the run goes on, a folder takes the picture's place.
    const LessonEntry takesThePicturesPlace = [&](Console& c) {
      c.PfINKEY24(0);
      fs::create_directory(path("s.png"));
      return 0;
    };
    EXPECT_EQ(run({"--headless", "--keys", path("s.keys"), "--log-calls", path("s.log"),
                   "--png", path("s.png")},
                  takesThePicturesPlace),
              2);
    EXPECT_EQ(err.str(), "zukei: cannot write PNG " + path("s.png") + ": Is a directory\n");
    if (oldLog) {
      EXPECT_EQ(files(), (std::set<std::string>{"s.keys", "s.log", "s.png"}));
      EXPECT_EQ(read("s.log"), "the old log");
    } else {
      EXPECT_EQ(files(), (std::set<std::string>{"s.keys", "s.png"}));
    }
    fs::remove(path("s.png"));
  }
}

TEST_F(RunFixture, HelpAndTheMissingWindow) {
  EXPECT_EQ(run({"--help"}), 0);
  EXPECT_EQ(out.str().rfind("Usage: zukei", 0), 0u);
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(run({"--scale", "2"}), 2);
  EXPECT_EQ(err.str(), "zukei: the window console is not built; use --headless --keys SCRIPT\n");
  EXPECT_FALSE(lessonRan);
}

}  // namespace
}  // namespace zukei
