// What the class link carries, checked without a network: rooms and join addresses,
// messages a device refuses, a record cut into actions, credentials files.
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <set>

#include <gtest/gtest.h>

#include "board_picture.h"
#include "board_words.h"
#include "class_credentials.h"
#include "class_lines.h"
#include "class_messages.h"
#include "record_actions.h"
#include "lesson_runner.h"
#include "recording_console.h"
#include "replayed_board.h"
#include "run_guard.h"
#include "room_address.h"
#include "test_broker.h"

namespace zukei {
namespace {

TEST(ClassRoom, RoomsAreRandomHexOf128Bits) {
  const std::string a = newRoomId(), b = newRoomId();
  EXPECT_TRUE(validRoomId(a));
  EXPECT_NE(a, b);
  for (const char* bad : {"", "0123", "0123456789abcdef0123456789abcdeF",
                          "0123456789abcdef0123456789abcdef0", "0123456789abcdef0123456789abcde.",
                          "*123456789abcdef0123456789abcdef"})
    EXPECT_FALSE(validRoomId(bad)) << bad;
}

TEST(ClassRoom, JoinAddressRoundTripsAndRefusesWhatIsNotOne) {
  const JoinAddress address{"https://school.example/zukei/index.html", newRoomId(),
                            "wss://school.example:8443", "pupil", "a&b=c#d%e f"};
  JoinAddress read;
  std::string error;
  ASSERT_TRUE(parseJoinAddress(formatJoinAddress(address), read, error)) << error;
  EXPECT_EQ(read, address);

  const std::string room = newRoomId();
  const std::string cases[] = {std::string("https://x/index.html"),
                                "https://x/#room=abc&ws=ws://h:1",
                                "https://x/#room=" + room,
                                "https://x/#room=" + room + "&ws=http://h:1",
                                "https://x/#room=" + room + "&ws=ws://h:1&password=%zz"};
  for (const std::string& bad : cases) {
    EXPECT_FALSE(parseJoinAddress(bad, read, error)) << bad;
    EXPECT_FALSE(error.empty());
  }
}

TEST(ClassMessages, ABoardActionIsRefusedUnlessWellFormed) {
  struct Case {
    std::string payload;
    bool valid;
  };
  const Case cases[] = {
      {"1\nright", true},
      {"12\nmove 10 20 press move 11 21 release", true},
      {"3\nnone none a", true},
      {"right", false},                           // no number
      {"\nright", false},                         // an empty number
      {"x1\nright", false},                       // not a number
      {"0\nright", false},                        // numbers start at 1
      {"1\n", false},                             // no words
      {"1\nRight", false},                        // not a word of a key script
      {"1\ntouch 10 10 lift", false},             // a screen's word, not a record's
      {"1\nmove 1.5 2", false},                   // a broken move
      {"1\nright\x01", false},                    // a control byte
      {"1\n" + std::string(kMaxActionBytes, 'a'), false},  // too long
      {"1234567890123456789\nright", false},      // a number too long
      {"4\nundo", true},                          // the record's commands, alone
      {"5\nredo", true},
      {"6\nopen", true},                          // the board starts again
      {"6\n open\n", true},
      {"7\nnone*3 d step", true},                 // a record's idle run and step mark
      {"8\nright undo", false},                   // an undo goes alone
      {"8\nundo undo", false},
      {"8\nredo left", false},
      {"9\nopen right", false},                   // open goes alone
      {"9\nopen open", false},
      {"10\nnext", false},                        // playing a prepared record is no board's
      {"10\nprevious", false},
  };
  for (const Case& c : cases) {
    BoardAction action;
    std::string why;
    EXPECT_EQ(decodeAction(c.payload, action, why), c.valid) << c.payload.substr(0, 40);
    if (!c.valid) {
      EXPECT_FALSE(why.empty());
    }
  }
  BoardAction action;
  std::string why;
  ASSERT_TRUE(decodeAction(encodeAction(7, "left up"), action, why));
  EXPECT_EQ(action.number, 7u);
  EXPECT_EQ(action.words, "left up");
}

TEST(ClassMessages, AHandInNeedsAPrintableNameAndARecord) {
  struct Case {
    std::string name;
    std::string record;
    bool valid;
  };
  const Case cases[] = {
      {"たろう", "right d", true},
      {"3年2組 はなこ", "move 1 2 press release", true},
      {"", "right", false},
      {" lead", "right", false},
      {"tab\there", "right", false},
      {"back\\slash", "right", false},
      {std::string("\xff\xfe"), "right", false},
      {std::string(kMaxHandInNameBytes + 1, 'a'), "right", false},
      {"name", "touch 1 1", false},
      {"name", std::string(kMaxHandInBytes, 'a'), false},
  };
  for (const Case& c : cases) {
    HandIn handIn;
    std::string why;
    EXPECT_EQ(decodeHandIn(encodeHandIn(c.name, c.record), handIn, why), c.valid) << c.name;
    if (c.valid) {
      EXPECT_EQ(handIn.name, c.name);
    }
  }
  HandIn handIn;
  std::string why;
  EXPECT_FALSE(decodeHandIn("no line end", handIn, why));
}

TEST(RecordActions, AKeyOrAWholeStrokeIsOneAction) {
  struct Case {
    std::string script;
    std::vector<std::string> actions;
  };
  const Case cases[] = {
      {"right right d", {"right", "right", "d"}},
      {"none none a", {"none none a"}},
      {"move 1 2 press move 3 4 a release b", {"move 1 2 press move 3 4 a release", "b"}},
      {"space hash + -", {"space", "hash", "+", "-"}},
      {"a move 5 5", {"a", "move 5 5"}},
      {"right undo undo redo d", {"right", "undo", "undo", "redo", "d"}},
      {"move 1 2 press undo none release", {"move 1 2 press", "undo", "none release"}},
      {"", {}},
  };
  for (const Case& c : cases) {
    KeyScript script;
    std::string error;
    ASSERT_TRUE(parseKeyScript(c.script, "t", script, error)) << error;
    EXPECT_EQ(splitActions(script), c.actions) << c.script;
  }
}

TEST(RecordActions, AStrokeTooLongForOneMessageIsCutAndTheRecordStaysTheSame) {
  std::string text = "move 0 0 press";
  for (int i = 0; i < 8000; ++i) text += " move " + std::to_string(i % 600) + " 300";
  text += " release d";
  KeyScript script;
  std::string error;
  ASSERT_TRUE(parseKeyScript(text, "long", script, error)) << error;
  const std::vector<std::string> actions = splitActions(script);
  ASSERT_GT(actions.size(), 2u);
  std::string joined;
  for (size_t i = 0; i < actions.size(); ++i) {
    BoardAction action;
    EXPECT_TRUE(decodeAction(encodeAction(i + 1, actions[i]), action, error)) << error;
    joined += (joined.empty() ? "" : " ") + actions[i];
  }
  EXPECT_EQ(joined, scriptWords(script, 0, script.size()));
  EXPECT_EQ(actions.back(), "d");
}

// A live board's inputs, cut as they come, give the actions the whole record gives; a board
// at rest sends its passes without a key, but never half a stroke.
TEST(RecordActions, InputsCutAsTheyComeGiveTheRecordsActions) {
  struct Case {
    std::vector<std::string> inputs;
    size_t maxBytes;
  };
  const Case cases[] = {
      {{"none", "right", "none", "move 10 20 d", "none"}, kMaxActionWordsBytes},
      {{"move 1 2 press none", "move 3 4 none", "a", "release none", "b"}, kMaxActionWordsBytes},
      {{"move 1 2 press none", "move 300 4 none", "move 5 6 none", "release none"}, 24},
      {{"right", "move 1 2 none", "undo", "redo", "d", "none*3"}, kMaxActionWordsBytes},
  };
  for (const Case& c : cases) {
    ActionCutter cutter;
    std::vector<std::string> actions;
    std::string record, why;
    for (const std::string& input : c.inputs) {
      ASSERT_TRUE(cutter.take(input, actions, why, c.maxBytes)) << why;
      record += (record.empty() ? "" : " ") + input;
    }
    std::string rest;
    if (cutter.flush(rest)) actions.push_back(rest);
    KeyScript script;
    ASSERT_TRUE(parseKeyScript(record, "t", script, why)) << why;
    EXPECT_EQ(actions, splitActions(script, c.maxBytes)) << record;
  }
  ActionCutter cutter;
  std::vector<std::string> actions;
  std::string why, rest;
  ASSERT_TRUE(cutter.take("move 1 2 press none", actions, why));
  EXPECT_FALSE(cutter.flush(rest));
  // "open" starts the board again with the button up: a key after it is an action.
  ASSERT_TRUE(cutter.take("open", actions, why));
  ASSERT_TRUE(cutter.take("a", actions, why));
  EXPECT_EQ(actions, (std::vector<std::string>{"move 1 2 press none", "open", "a"}));
  actions.clear();
  EXPECT_FALSE(cutter.take("touch 1 2", actions, why));
  EXPECT_TRUE(actions.empty());
}

// The window's lines are the teaching page's, character for character.
TEST(ClassLines, TheWindowSaysWhatThePageSays) {
  std::ifstream in(std::string(ZUKEI_SOURCE_DIR) + "/web/class/class_link.js");
  const std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::pair<const char*, const char*> lines[] = {
      {"unreachable", class_lines::kUnreachable}, {"refused", class_lines::kRefused},
      {"noRoom", class_lines::kNoRoom},           {"lost", class_lines::kLost},
      {"back", class_lines::kBack},               {"refusedHandIn", class_lines::kRefusedHandIn},
      {"notOpened", class_lines::kNotOpened},     {"notSent", class_lines::kNotSent},
      {"unrecordedKey", class_lines::kUnrecordedKey},
  };
  for (const auto& [name, line] : lines)
    EXPECT_NE(page.find("  " + std::string(name) + ": '" + line + "',"), std::string::npos) << name;
}

TEST(BoardPicture, TheSameRecordGivesTheSamePictureAndAnotherADifferentOne) {
  KeyScript a, b;
  std::string error;
  ASSERT_TRUE(parseKeyScript("right right d", "a", a, error));
  ASSERT_TRUE(parseKeyScript("right left d", "b", b, error));
  Image first, second, other;
  ASSERT_TRUE(renderRecord(a, {}, first, error));
  ASSERT_TRUE(renderRecord(a, {}, second, error));
  ASSERT_TRUE(renderRecord(b, {}, other, error));
  EXPECT_EQ(first.rgba, second.rgba);
  EXPECT_EQ(pictureDigest(first), pictureDigest(second));
  EXPECT_NE(pictureDigest(first), pictureDigest(other));
}

// The record a headless run of script leaves, as a board that opens the script has it.
bool recordOf(const KeyScript& script, LessonRecord& record, std::string& error) {
  HeadlessConsole headless(script);
  RecordingConsole recording(headless);
  headless.takeRecordCommands(true);
  bool fault = false;
  runGuarded([&] { return runRecorded(recording, recording, runLessonResumable); },
             [&](const char*) { fault = true; });
  if (fault) error = headless.fatalErrorText();
  record = recording.record();
  return !fault;
}

// A follower applies the teacher's undo, redo and open to its own record: after each
// message its picture is that of a fresh run of the record left (the plain script beside
// it). A message out of order is refused and changes nothing.
TEST(ReplayedBoard, UndoRedoAndOpenLeaveTheBoardOfAFreshRunOfWhatIsLeft) {
  struct Step {
    const char* words;
    const char* left;  // the record left, without undo and redo
  };
  const Step steps[] = {
      {"right", "right"},
      {"right", "right right"},
      {"d", "right right d"},
      {"move 300 330 press none move 310 335 none release none",
       "right right d move 300 330 press none move 310 335 none release none"},
      {"undo", "right right d"},
      {"undo", "right right"},
      {"redo", "right right d"},
      {"a", "right right d a"},  // a new action: what could be redone is dropped
      {"redo", "right right d a"},
      {"undo", "right right d"},
      {"open", ""},  // the board starts again: its record follows
      {"left", "left"},
      {"s", "left s"},
      {"undo", "left"},
      {"undo", ""},
      {"undo", ""},  // nothing left to take back
      {"redo", "left"},
  };
  ReplayedBoard board{HeadlessOutput{}};
  for (const Step& step : steps) {
    std::string why;
    const uint64_t number = board.actions() + 1;
    ASSERT_EQ(board.take(encodeAction(number, step.words), why), ReplayedBoard::Taken::Shown)
        << why;
    KeyScript left;
    Image expected;
    ASSERT_TRUE(parseKeyScript(step.left, "left", left, why));
    ASSERT_TRUE(renderRecord(left, {}, expected, why));
    ASSERT_EQ(board.picture().rgba, expected.rgba)
        << "after action " << number << " (" << step.words << ")";
  }
  const std::vector<uint64_t> digests = board.digests();
  std::string why;
  EXPECT_EQ(board.take(encodeAction(board.actions() + 2, "undo"), why),
            ReplayedBoard::Taken::Refused);
  EXPECT_NE(why.find("was due"), std::string::npos) << why;
  EXPECT_EQ(board.take(encodeAction(3, "undo"), why), ReplayedBoard::Taken::Again);
  EXPECT_EQ(board.digests(), digests);
}

// The passes a teaching page sends for a board it opened, after "open", rebuild the board's
// record exactly (its idle runs and step marks too), from the pointer at the origin.
TEST(BoardWords, AnOpenedBoardsPassesRebuildItsRecord) {
  const char* const scripts[] = {
      "right none none none d step move 200 300 press none move 210 305 none release a step s",
      "none move 5 6 press none release none undo up",
      "",
  };
  for (const char* text : scripts) {
    LessonRecord record;
    std::string error;
    KeyScript script;
    ASSERT_TRUE(parseKeyScript(text, "board", script, error)) << error;
    ASSERT_TRUE(recordOf(script, record, error)) << error;
    BoardWords words;
    words.take("a", 100, 120, true);  // the teacher's pointer before, held down
    const std::vector<std::string> inputs = words.command(RecordCommand::Open, record);
    ASSERT_FALSE(inputs.empty());
    EXPECT_EQ(inputs.front(), "open");
    std::string joined;
    for (size_t i = 1; i < inputs.size(); ++i) joined += inputs[i] + " ";
    KeyScript sent;
    LessonRecord rebuilt;
    ASSERT_TRUE(parseKeyScript(joined, "sent", sent, error)) << error;
    ASSERT_TRUE(recordOf(sent, rebuilt, error)) << error;
    EXPECT_EQ(rebuilt.text(), record.text()) << text;
  }
}

TEST(ClassCredentials, AFileOthersMayReadIsRefused) {
  testing::TempFolder folder;
  const std::string path = folder.path() + "/pupil.credentials";
  std::ofstream(path) << "# comment\nuser=pupil\npassword=p\nservers=nats://127.0.0.1:1,"
                         "nats://127.0.0.1:2\nwebsocket=ws://127.0.0.1:3\n";
  ClassCredentials credentials;
  std::string error;
  ::chmod(path.c_str(), 0644);
  EXPECT_FALSE(loadCredentials(path, credentials, error));
  EXPECT_NE(error.find("chmod 600"), std::string::npos) << error;
  ::chmod(path.c_str(), 0600);
  ASSERT_TRUE(loadCredentials(path, credentials, error)) << error;
  EXPECT_EQ(credentials.servers.size(), 2u);
  EXPECT_EQ(credentials.websocket, "ws://127.0.0.1:3");
  EXPECT_FALSE(loadCredentials(folder.path() + "/missing", credentials, error));
}

}  // namespace
}  // namespace zukei
