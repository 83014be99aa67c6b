/*
 * Checks how script text becomes a list of tokens, from single words up to whole files. The parser
 * tests hand text straight to parseKeyScript and compare each token as a short string, or compare
 * the complete error message with its line number. The loader tests go through real files and
 * FIFOs, where reading itself can fail, exceed the size limit or be stopped by a signal. The last
 * test feeds bytes to parseBoardFile, which takes either a script or a PNG carrying one, and
 * checks the reason given for each refusal.
 */
#include "key_script.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>
#include <vector>

#include "png_writer.h"

namespace zukei {
namespace {

using Kind = ScriptToken::Kind;

// A token written compactly for comparison: "key:a", "none", "move:3,-4", "press", "release",
// "touch:3,-4", "lift".
std::string describe(const ScriptToken& token) {
  switch (token.kind) {
    // The key's own text is printed, not the word from the script, so "right" shows as "key:\x1c"
    // and "hash" as "key:#".
    case Kind::Key: return "key:" + token.keyText();
    case Kind::None: return "none";
    case Kind::Move: return "move:" + std::to_string(token.x) + "," + std::to_string(token.y);
    case Kind::Press: return "press";
    case Kind::Release: return "release";
    case Kind::Touch: return "touch:" + std::to_string(token.x) + "," + std::to_string(token.y);
    case Kind::Lift: return "lift";
    case Kind::Undo: return "undo";
    case Kind::Redo: return "redo";
    case Kind::Step: return "step";
    case Kind::Next: return "next";
    case Kind::Previous: return "previous";
    case Kind::Clear: return "clear";
  }
  // Reached only by a kind the switch does not list. No expected list contains "?", so such a
  // token fails its comparison.
  return "?";
}

// Uses EXPECT because gtest's ASSERT macros need a function returning void. After a failed parse
// the caller still gets whatever the script holds and reports a second mismatch.
std::vector<std::string> parse(const std::string& text) {
  KeyScript script;
  std::string error;
  EXPECT_TRUE(parseKeyScript(text, "t.keys", script, error)) << error;
  std::vector<std::string> described;
  for (const ScriptToken& token : script) described.push_back(describe(token));
  return described;
}

// Beyond returning the message, this holds every error case to one rule: a refused script is left
// empty, even when good tokens came before the bad one, as in "a\nb\nfoo".
std::string parseError(const std::string& text) {
  KeyScript script;
  std::string error;
  EXPECT_FALSE(parseKeyScript(text, "t.keys", script, error)) << text;
  EXPECT_TRUE(script.empty());
  return error;
}

struct TokenCase {
  const char* text;
  std::vector<std::string> tokens;
};

// A sign or digit is a key when it stands alone and part of a number after "move" or "touch": "-"
// is a key, "-5" a coordinate. Numbers are decimal even with leading zeros, so 007 is 7. "none*3"
// yields three separate tokens, so later code needs no notion of a count.
TEST(KeyScriptParser, EveryTokenKind) {
  const TokenCase cases[] = {
      {"right left up down", {"key:\x1c", "key:\x1d", "key:\x1e", "key:\x1f"}},
      {"space hash", {"key: ", "key:#"}},
      {"none", {"none"}},
      {"a A + - 1 3 9 ! ~", {"key:a", "key:A", "key:+", "key:-", "key:1", "key:3", "key:9",
                            "key:!", "key:~"}},
      {"\" \\", {"key:\"", "key:\\"}},
      {"move 200 150", {"move:200,150"}},
      {"move -5 0 move 32767 -32768", {"move:-5,0", "move:32767,-32768"}},
      {"move 007 10", {"move:7,10"}},
      {"press release", {"press", "release"}},
      {"touch 700 40 lift touch -1 0", {"touch:700,40", "lift", "touch:-1,0"}},
      {"undo redo step", {"undo", "redo", "step"}},
      {"none*3 a none*1", {"none", "none", "none", "key:a", "none"}},
      {"", {}},
      {"\xEF\xBB\xBF" "a", {"key:a"}},  // a byte-order mark is skipped
  };
  for (const TokenCase& c : cases) EXPECT_EQ(parse(c.text), c.tokens) << c.text;
}

// A "#" opens a comment only where a token could begin, and the comment runs to the end of the
// line. The numbers of a "move" are ordinary tokens, so comments and line ends may stand between
// them.
TEST(KeyScriptParser, WhiteSpaceAndComments) {
  const TokenCase cases[] = {
      {"\ta\r\n\n  b\f\vc  ", {"key:a", "key:b", "key:c"}},
      {"# a comment\nd", {"key:d"}},
      {"d # the rest is a comment: right left\ne", {"key:d", "key:e"}},
      {"d\t#comment", {"key:d"}},
      {"#", {}},
      {"move # the numbers may follow on other lines\n 10\n 20", {"move:10,20"}},
      {"hash # hash is the key, a lone # a comment", {"key:#"}},
  };
  for (const TokenCase& c : cases) EXPECT_EQ(parse(c.text), c.tokens) << c.text;
}

TEST(KeyScriptParser, LinesAreCountedOverCommentsAndWindowsLineEnds) {
  EXPECT_EQ(parseError("a\n\n# c\nmove\n1 x"),
            "t.keys:5: \"move\" needs two whole numbers, found \"x\"");
  EXPECT_EQ(parseError("a\r\nb\r\n# foo\r\nfoo"), "t.keys:4: unknown token \"foo\"");
  EXPECT_EQ(parseError("\xEF\xBB\xBF\n\n\xEF\xBB\xBF"),
            "t.keys:3: unknown token \"\xEF\xBB\xBF\"");  // only the first is skipped
}

struct ErrorCase {
  const char* text;
  const char* error;
};

TEST(KeyScriptParser, ErrorsNameTheLineAndTheToken) {
  // Quotes, backslashes and control bytes are escaped in messages, while readable UTF-8 stays as
  // it is. In "a none*10000000" the count is legal by itself; the "a" before it makes the total
  // 10000001, one too many.
  const ErrorCase cases[] = {
      {"a\nb\nfoo", "t.keys:3: unknown token \"foo\""},
      {"Right", "t.keys:1: unknown token \"Right\""},
      {"a#b", "t.keys:1: unknown token \"a#b\""},
      {"a\"b\\", "t.keys:1: unknown token \"a\\\"b\\\\\""},
      {"\x7f", "t.keys:1: unknown token \"\\x7f\""},
      {"\x01", "t.keys:1: unknown token \"\\x01\""},
      {"あ", "t.keys:1: unknown token \"あ\""},
      {"move 1", "t.keys:1: \"move\" needs two whole numbers, found the end of the script"},
      // Where the "move" stands, not where the file ends.
      {"a\nmove\n1\n\n", "t.keys:2: \"move\" needs two whole numbers, found the end of the script"},
      {"move 1 x", "t.keys:1: \"move\" needs two whole numbers, found \"x\""},
      {"move 1.5 2", "t.keys:1: \"move\" needs two whole numbers, found \"1.5\""},
      {"move +1 2", "t.keys:1: \"move\" needs two whole numbers, found \"+1\""},
      {"move - 2", "t.keys:1: \"move\" needs two whole numbers, found \"-\""},
      {"move 1\n0x10", "t.keys:2: \"move\" needs two whole numbers, found \"0x10\""},
      {"touch 1", "t.keys:1: \"touch\" needs two whole numbers, found the end of the script"},
      {"touch lift 2", "t.keys:1: \"touch\" needs two whole numbers, found \"lift\""},
      {"touch 0 40000",
       "t.keys:1: \"touch\" coordinate \"40000\" is out of range (-32768 to 32767)"},
      {"Touch 1 2", "t.keys:1: unknown token \"Touch\""},
      {"Undo", "t.keys:1: unknown token \"Undo\""},
      {"a\nnone*0",
       "t.keys:2: \"none*0\" needs a count from 1 to 10000000 after \"none*\""},
      {"a none*10000000", "t.keys:1: more than 10000000 tokens, the most a script may hold"},
      {"none*", "t.keys:1: \"none*\" needs a count from 1 to 10000000 after \"none*\""},
      {"none*-2", "t.keys:1: \"none*-2\" needs a count from 1 to 10000000 after \"none*\""},
      {"none*1x", "t.keys:1: \"none*1x\" needs a count from 1 to 10000000 after \"none*\""},
      {"none*10000001",
       "t.keys:1: \"none*10000001\" needs a count from 1 to 10000000 after \"none*\""},
      {"move 32768 0",
       "t.keys:1: \"move\" coordinate \"32768\" is out of range (-32768 to 32767)"},
      {"move 0 -99999999999999999999",
       "t.keys:1: \"move\" coordinate \"-99999999999999999999\" is out of range (-32768 to "
       "32767)"},
      {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
       "t.keys:1: unknown token \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\"..."},
      // A long token is cut before a whole UTF-8 character, never inside one.
      {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaあいう",
       "t.keys:1: unknown token \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\"..."},
  };
  for (const ErrorCase& c : cases) EXPECT_EQ(parseError(c.text), c.error) << c.text;
}

TEST(KeyScriptLoader, ReadsAFileAndNamesItInErrors) {
  const auto directory = std::filesystem::path(::testing::TempDir());
  const std::string good = (directory / "loader_good.keys").string();
  const std::string bad = (directory / "loader_bad.keys").string();
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
  // before the loader opens it.
  std::ofstream(good) << "a # key\nmove 1 2\n";
  std::ofstream(bad) << "a\nwhat\n";

  KeyScript script;
  std::string error;
  EXPECT_TRUE(loadKeyScript(good, script, error)) << error;
  // Two tokens, since a "move" and its two numbers make one.
  EXPECT_EQ(script.size(), 2u);

  EXPECT_FALSE(loadKeyScript(bad, script, error));
  EXPECT_EQ(error, bad + ":2: unknown token \"what\"");

  EXPECT_FALSE(loadKeyScript((directory / "missing.keys").string(), script, error));
  EXPECT_EQ(error, "cannot read key script " + (directory / "missing.keys").string() +
                       ": No such file or directory");

  // Only part of the message is compared here, enough to show that a folder is refused with the
  // system's reason.
  EXPECT_FALSE(loadKeyScript(directory.string(), script, error));
  EXPECT_NE(error.find("Is a directory"), std::string::npos) << error;
  std::remove(good.c_str());
  std::remove(bad.c_str());
}

TEST(KeyScriptParser, HoldsAtMostTheLargestNumberOfTokens) {
  // Each "a\n" is one token in two bytes, so the full script is 20000000 bytes and well below the
  // 64 MiB size limit. The token limit is therefore tested by itself.
  std::string text;
  text.reserve(2 * kMaxScriptTokens + 8);
  for (size_t i = 0; i < kMaxScriptTokens; ++i) text += "a\n";
  KeyScript script;
  std::string error;
  ASSERT_TRUE(parseKeyScript(text, "t.keys", script, error)) << error;
  EXPECT_EQ(script.size(), kMaxScriptTokens);
  text += "# one more\nb\n";
  EXPECT_FALSE(parseKeyScript(text, "t.keys", script, error));
  EXPECT_EQ(error, "t.keys:10000002: more than 10000000 tokens, the most a script may hold");
  EXPECT_TRUE(script.empty());
}

// A folder of its own with a FIFO in it, for inputs that never end or never come.
struct ScriptFifo : ::testing::Test {
  std::filesystem::path folder;
  std::string fifo;
  void SetUp() override {
    // mkdtemp overwrites the X's in place with a unique name, so it needs a writable buffer, and
    // the folder's path can be read from the same string afterwards.
    std::string pattern = (std::filesystem::path(::testing::TempDir()) / "zukei-fifo-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder = pattern;
    fifo = (folder / "endless.keys").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  }
  void TearDown() override { std::filesystem::remove_all(folder); }
};

TEST_F(ScriptFifo, AnInputThatNeverEndsIsRefusedAtTheLargestSize) {
  ::signal(SIGPIPE, SIG_IGN);  // the writer learns of the reader's end by EPIPE
  // Opening a FIFO for writing blocks until a reader opens it, so the writer waits here for
  // loadKeyScript. It then writes 40960 bytes at a time until the loader closes its end, when
  // write returns -1 and the loop stops.
  std::thread writer([this] {
    const int fd = ::open(fifo.c_str(), O_WRONLY);
    std::string chunk;
    for (int i = 0; i < 8192; ++i) chunk += "none\n";
    while (::write(fd, chunk.data(), chunk.size()) > 0) {
    }
    ::close(fd);
  });
  KeyScript script;
  std::string error;
  EXPECT_FALSE(loadKeyScript(fifo, script, error));
  // The join must come before the thread object is destroyed, or the program terminates. It also
  // returns only if the loader really closed the FIFO.
  writer.join();
  EXPECT_EQ(error, "cannot read key script " + fifo + ": larger than 64 MiB, the most a script may hold");
}

// A signal handler may portably write only a volatile sig_atomic_t or a lock-free atomic. The
// handler stores the signal's number, so a nonzero value also tells which signal came.
volatile std::sig_atomic_t stopFlag = 0;
extern "C" void setStopFlag(int signal) { stopFlag = signal; }

// Waiting for a FIFO's writer ends at a stop request, whether it came before the wait or
// during it.
TEST_F(ScriptFifo, AStopRequestEndsTheWaitForAWriter) {
  // The empty braces leave sa_flags at zero, without SA_RESTART, so a blocking open that the
  // signal interrupts returns with EINTR instead of starting again.
  struct sigaction action {};
  action.sa_handler = setStopFlag;
  ::sigaction(SIGUSR1, &action, nullptr);
  KeyScript script;
  std::string error;

  // No signal is sent in this half: the loader has to see the flag by itself, as nothing would
  // interrupt its wait.
  stopFlag = SIGUSR1;
  EXPECT_FALSE(loadKeyScript(fifo, script, error, &stopFlag));
  EXPECT_EQ(error, "stopped");

  // Cleared first, or the second load would end at once on the old request.
  stopFlag = 0;
  // The signal is aimed at the thread that waits. Sent to the whole process, it could be delivered
  // to the stopper thread and leave the reader blocked.
  const pthread_t reader = ::pthread_self();
  std::thread stopper([reader] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ::pthread_kill(reader, SIGUSR1);
  });
  EXPECT_FALSE(loadKeyScript(fifo, script, error, &stopFlag));
  stopper.join();
  EXPECT_EQ(error, "stopped");
  // The flag was 0 before this load, so this value shows that the handler ran.
  EXPECT_EQ(stopFlag, SIGUSR1);
}

// A file's bytes opened as a board: a key script or the record of a saved PNG; what is no
// zukei record says what kind of fault it is (and a script's error its line), in the line the
// picture shows for it.
TEST(BoardFile, AFileThatIsNoRecordSaysWhy) {
  // Two pixels in one row at four bytes each give the 8 bytes of rgba.
  Image image;
  image.width = 2;
  image.height = 1;
  image.rgba.assign(8, 255);
  std::vector<unsigned char> saved, plain;
  ASSERT_TRUE(encodePng(image, saved, {{std::string(kRecordPngKeyword), "right d\n"}}));
  ASSERT_TRUE(encodePng(image, plain));
  std::string damaged(saved.begin(), saved.end());
  // In a PNG the signature takes 8 bytes, the header chunk 25, and the next chunk's length and
  // type 8. Byte 61 is thus 20 bytes into that chunk's data; flipping one bit there leaves the
  // chunk's length and name intact.
  damaged[8 + 25 + 8 + 20] ^= 0x40;  // inside the record chunk, which follows the header
  struct Case {
    const char* name;
    std::string content;
    std::optional<BoardRefusal> why;  // none: it opens
    long long line;
    const char* shown;
  };
  // The opening cases carry the same "right d", so both must give two tokens. The JPEG-like bytes
  // contain a zero, hence the explicit length of 10. The oversized file is all spaces, one byte
  // over the limit, so its size is the only reason to refuse it.
  const Case cases[] = {
      {"a key script", "right d\n", std::nullopt, 0, ""},
      {"a saved board", std::string(saved.begin(), saved.end()), std::nullopt, 0, ""},
      {"a PNG without a record", std::string(plain.begin(), plain.end()), BoardRefusal::NoRecord, 0,
       "開けません：記録の入っていない PNG です"},
      {"a damaged record", damaged, BoardRefusal::Damaged, 0, "開けません：記録が壊れています"},
      {"a script with an error", "right\n\nd foo\n", BoardRefusal::BadScript, 3,
       "開けません：キースクリプトに誤りがあります（3 行目）"},
      {"a picture of another kind", std::string("\xff\xd8\xff\xe0\0\x10JFIF", 10),
       BoardRefusal::NotRecord, 0, "開けません：zukei の記録ではありません"},
      {"a file too large", std::string(kMaxScriptBytes + 1, ' '), BoardRefusal::TooLarge, 0,
       "開けません：ファイルが大きすぎます（64 MiB まで）"},
  };
  for (const Case& c : cases) {
    KeyScript script;
    std::string error;
    // No case expects Unreadable or line -1, so a match below proves that parseBoardFile set both.
    // A refusal that is not about a script's line must set the line to 0.
    BoardRefusal why = BoardRefusal::Unreadable;
    long long line = -1;
    const bool opened = parseBoardFile(c.content, "board", script, error, &why, &line);
    EXPECT_EQ(opened, !c.why) << c.name << ": " << error;
    if (!c.why) {
      EXPECT_EQ(script.size(), 2u) << c.name;
      continue;
    }
    EXPECT_EQ(why, *c.why) << c.name;
    EXPECT_EQ(line, c.line) << c.name;
    // The message in error names the file, while the line shown in the picture is built from the
    // reason and line number alone.
    EXPECT_NE(error.find("board"), std::string::npos) << c.name << ": " << error;
    EXPECT_EQ(boardRefusalLine(why, line), c.shown) << c.name;
  }
}

}  // namespace
}  // namespace zukei
