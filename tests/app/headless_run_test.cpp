// The headless run end to end, in-process, with small stand-in lessons.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "fatal_error.h"
#include "headless_run.h"
#include "lesson.h"
#include "lesson_runner.h"
#include "png_reader.h"
#include "png_writer.h"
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

// The board as a file, with the lesson itself.
struct BoardFixture : RunFixture {
  int runTheLesson(const std::vector<std::string>& args) {
    out.str("");
    err.str("");
    Program program;
    program.lesson = runLesson;
    program.recordedLesson = runLessonResumable;
    return zukeiMain(args, program, out, err);
  }
  std::string pixels(const std::string& name) const {
    Image image;
    std::string error;
    EXPECT_TRUE(test::readPng(path(name), image, error)) << error;
    return std::string(image.rgba.begin(), image.rgba.end());
  }
};

TEST_F(BoardFixture, ASavedPictureOpensAgainAsTheSameBoard) {
  write("lesson.keys",
        "right right d move 200 300 press none move 220 310 none release none\n"
        "a undo s 4 step move 100 200 press none release none undo redo + + -\n");
  ASSERT_EQ(runTheLesson({"--headless", "--keys", path("lesson.keys"), "--png", path("a.png"),
                          "--save-record", path("a.keys"), "--key-bar"}),
            0)
      << err.str();
  const std::string record = read("a.keys");
  EXPECT_EQ(record.substr(record.find('\n') + 1),
            "right\nright\nd\nmove 200 300 press none move 220 310 none release none\n"
            "s\n4 step\nmove 100 200 press none release none\n+\n+\n-\n");
  // Opened from the PNG, and from the record written beside it: the same board.
  for (const char* opened : {"a.png", "a.keys"}) {
    SCOPED_TRACE(opened);
    ASSERT_EQ(runTheLesson({"--headless", "--keys", path(opened), "--png", path("b.png"),
                            "--save-record", path("b.keys"), "--key-bar"}),
              0)
        << err.str();
    EXPECT_EQ(read("b.keys"), record);
    EXPECT_TRUE(pixels("b.png") == pixels("a.png"));
  }
  const std::string check = "pngcheck -q '" + path("a.png") + "' > /dev/null";
  EXPECT_EQ(std::system(check.c_str()), 0);
}

// A prepared lesson played step by step: after each next, and each previous, the picture is
// that of a run of the prepared script cut where the step played ends, with the keys of
// one's own between steps where they came.
TEST_F(BoardFixture, PlayingAPreparedLessonShowsTheScriptCutAtEachStep) {
  write("prepared.keys",
        "right right step d a step s move 200 300 press none move 220 310 none release 4\n");
  struct Case {
    const char* playing;  // the words given while playing
    const char* cut;      // the prepared script cut where they leave it
  };
  const Case cases[] = {
      {"none", "none"},
      {"next", "right right"},
      {"next next", "right right d a"},
      {"next next next", "right right d a s"},
      {"next next next next", "right right d a s move 200 300 press none move 220 310 none release"},
      {"next next next next next next next", "right right d a s move 200 300 press none "
                                             "move 220 310 none release 4"},
      {"next next next previous", "right right d a"},
      // Back at the start the lesson has taken no pass yet: one idle pass, as the cut's.
      {"next next previous previous previous none", "none"},
      // A key of one's own: the next step is played after it, and previous takes back the
      // last step played with what came after it.
      {"next a next", "right right a d a"},
      {"next next a previous", "right right"},
      {"next a next previous", "right right a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.playing);
    write("playing.keys", c.playing);
    write("cut.keys", c.cut);
    ASSERT_EQ(runTheLesson({"--headless", "--play", path("prepared.keys"), "--keys",
                            path("playing.keys"), "--png", path("played.png")}),
              0)
        << err.str();
    ASSERT_EQ(runTheLesson({"--headless", "--keys", path("cut.keys"), "--png", path("cut.png")}),
              0);
    EXPECT_TRUE(pixels("played.png") == pixels("cut.png"));
  }
  EXPECT_EQ(runTheLesson({"--headless", "--play", path("missing.keys"), "--keys",
                          path("playing.keys")}),
            2);
  EXPECT_NE(err.str().find("missing.keys"), std::string::npos) << err.str();
}

// Without a record: the record's words do nothing and the PNG carries none.
TEST_F(BoardFixture, WithoutARecordUndoDoesNothingAndThePictureCarriesNone) {
  write("undo.keys", "right d undo\n");
  write("plain.keys", "right d\n");
  ASSERT_EQ(runTheLesson({"--headless", "--keys", path("undo.keys"), "--no-record", "--png",
                          path("a.png")}),
            0)
      << err.str();
  ASSERT_EQ(runTheLesson({"--headless", "--keys", path("plain.keys"), "--png", path("b.png")}),
            0);
  EXPECT_TRUE(pixels("a.png") == pixels("b.png"));
  EXPECT_EQ(read("a.png").find("zukei-record"), std::string::npos);
  EXPECT_NE(read("b.png").find("zukei-record"), std::string::npos);
}

TEST_F(BoardFixture, WhatIsNoZukeiRecordIsRefusedWithOneLineAndNothingWritten) {
  Image image;
  Screen().compose(0.5, image);
  std::vector<unsigned char> plain;
  ASSERT_TRUE(encodePng(image, plain));
  write("plain.png", std::string(plain.begin(), plain.end()));
  std::vector<unsigned char> badScript;
  ASSERT_TRUE(encodePng(image, badScript, {{"zukei-record", "right\nfoo\n"}}));
  write("script.png", std::string(badScript.begin(), badScript.end()));
  std::string damaged(badScript.begin(), badScript.end());
  damaged[8 + 25 + 20] ^= 1;
  write("damaged.png", damaged);
  const std::pair<const char*, std::string> cases[] = {
      {"plain.png", "cannot open " + path("plain.png") + ": the PNG holds no zukei record"},
      {"damaged.png", "cannot open " + path("damaged.png") +
                          ": the PNG is damaged (a chunk's checksum does not match)"},
      {"script.png", path("script.png") + " (record):2: unknown token \"foo\""},
  };
  for (const auto& [name, message] : cases) {
    const std::set<std::string> before = files();
    EXPECT_EQ(runTheLesson({"--headless", "--keys", path(name), "--png", path("out.png"),
                            "--save-record", path("out.keys")}),
              2);
    EXPECT_EQ(err.str(), "zukei: " + message + "\n");
    EXPECT_EQ(files(), before);
  }
}

TEST_F(BoardFixture, TheRecordAndAnotherOutputCannotShareAFile) {
  write("s.keys", "a");
  EXPECT_EQ(runTheLesson({"--headless", "--keys", path("s.keys"), "--png", path("x"),
                          "--save-record", path("x")}),
            2);
  EXPECT_EQ(err.str(), "zukei: --png " + path("x") + " and --save-record " + path("x") +
                           " name the same file\n");
  EXPECT_EQ(runTheLesson({"--headless", "--keys", path("s.keys"), "--save-record",
                          path("s.keys")}),
            2);
  EXPECT_EQ(err.str(), "zukei: --save-record " + path("s.keys") + " and --keys " +
                           path("s.keys") + " name the same file\n");
  EXPECT_EQ(read("s.keys"), "a");
  EXPECT_EQ(runTheLesson({"--save-record", path("r.keys")}), 2);
  EXPECT_EQ(err.str(), "zukei: --save-record needs --headless\n");
}

}  // namespace
}  // namespace zukei
