// Undo and redo are exact: after any sequence of actions, undos and redos, the board (the
// picture, the lesson's state, the record, and the call log of the lesson's last start)
// equals a fresh run of the record that is left. Random scripts, replayed from the start and
// from snapshots.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <random>
#include <sstream>
#include <string>

#include "call_log.h"
#include "headless_console.h"
#include "key_bar_table.h"
#include "lesson.h"
#include "lesson_runner.h"
#include "recording_console.h"

namespace zukei {
namespace {

// Keeps the lesson's state as it stood at its last input operation, as the runner tells the
// recording console under it.
class StateProbe : public Console {
 public:
  explicit StateProbe(RecordingConsole& recording) : recording_(recording) {}
  const LessonState& state() const { return state_; }

  std::string PfINKEY24(int32_t w1) override {
    keep();
    return recording_.PfINKEY24(w1);
  }
  std::string PfINPUT241(int32_t w1, int32_t w2) override {
    keep();
    return recording_.PfINPUT241(w1, w2);
  }
#define ZUKEI_PASS_ON(Result, Name, Parameters, Arguments) \
  Result Name Parameters override { return recording_.Name Arguments; }
  ZUKEI_OUTPUT_OPERATIONS(ZUKEI_PASS_ON)
  ZUKEI_SERVICE_OPERATIONS(ZUKEI_PASS_ON)
  ZUKEI_PASS_ON(int32_t, PfMOUSE1, (int32_t w1, int32_t axis), (w1, axis))
  ZUKEI_PASS_ON(int32_t, PfMOUSE2, (int32_t w1, int32_t w2, int32_t b), (w1, w2, b))
#undef ZUKEI_PASS_ON

 private:
  void keep() {
    if (recording_.place()) state_ = recording_.place()->state();
  }
  RecordingConsole& recording_;
  LessonState state_;
};

std::string describe(const LessonState& state) {
  std::string text;
  char value[64];
#define ZUKEI_DESCRIBE_REAL(name)                                        \
  std::snprintf(value, sizeof value, #name "=%.9g ", double(state.name.value())); \
  text += value;
  ZUKEI_LESSON_REALS(ZUKEI_DESCRIBE_REAL)
#undef ZUKEI_DESCRIBE_REAL
  return text + "A=\"" + state.A + "\"";
}

struct Board {
  std::string picture;  // RGBA bytes at scale 1
  std::string state;
  std::string log;      // of the lesson's last start
  std::string record;
  size_t snapshots = 0;
  size_t stepsPlayed = 0;
};

std::string pictureOf(HeadlessConsole& console) {
  Image image;
  console.composeOutput(image);
  return std::string(image.rgba.begin(), image.rgba.end());
}

// Plays the script headless with the record kept, the recording console made ready by ready
// first.
Board run(const std::string& script,
          const std::function<void(HeadlessConsole&, RecordingConsole&)>& ready,
          const HeadlessOutput& output = {}) {
  KeyScript tokens;
  std::string error;
  EXPECT_TRUE(parseKeyScript(script, "t.keys", tokens, error)) << error;
  HeadlessConsole headless(std::move(tokens), output);
  RecordingConsole recording(headless);
  headless.takeRecordCommands(true);
  ready(headless, recording);
  StateProbe probe(recording);
  std::ostringstream log;
  const RecordedLesson lesson = [&](Console&, RecordingConsole& recorded) {
    log.str("");
    LoggingConsole logging(probe, log);
    return runLessonResumable(logging, recorded);
  };
  try {
    runRecorded(recording, recording, lesson);
  } catch (const RunEnded&) {
  }
  return {pictureOf(headless), describe(probe.state()), log.str(), recording.record().text(),
          recording.snapshotCount(), recording.stepsPlayed()};
}

// Plays the script headless with the record kept; snapshots every `every` actions (at most
// three kept), or none.
Board play(const std::string& script, size_t every, const HeadlessOutput& output = {}) {
  return run(
      script,
      [every](HeadlessConsole& headless, RecordingConsole& recording) {
        if (every > 0) recording.keepSnapshots(headless, every, 3);
      },
      output);
}

// A random lesson: keys of both problems and the transition, pen strokes, idle polls, and
// undo and redo at random points.
std::string randomScript(uint32_t seed, int tokens) {
  static const char* const kKeys[] = {"right", "left", "up", "down", "a", "s", "d", "3",
                                      "4",     "5",    "6",  "9",    "+", "-", "space"};
  std::mt19937 random(seed);
  std::string script;
  const auto pick = [&](int below) { return int(random() % uint32_t(below)); };
  for (int i = 0; i < tokens; ++i) {
    const int roll = pick(100);
    if (roll < 14) {
      script += "undo\n";
    } else if (roll < 22) {
      script += "redo\n";
    } else if (roll < 36) {
      int x = 50 + pick(540), y = 90 + pick(300);
      script += "move " + std::to_string(x) + " " + std::to_string(y) + " press none";
      for (int step = pick(6); step > 0; --step) {
        x += pick(21) - 10;
        y += pick(21) - 10;
        script += " move " + std::to_string(x) + " " + std::to_string(y) + " none";
      }
      script += pick(4) == 0 ? " a release none\n" : " release none\n";
    } else if (roll < 42) {
      script += "none*" + std::to_string(1 + pick(5)) + "\n";
    } else {
      script += std::string(kKeys[pick(int(std::size(kKeys)))]) + "\n";
    }
  }
  return script;
}

TEST(RecordReplay, AfterUndosAndRedosTheBoardIsAFreshRunOfTheRecordLeft) {
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    const std::string script = randomScript(seed, 30 + int(seed % 4) * 20);
    for (const size_t every : {size_t(0), size_t(2)}) {
      SCOPED_TRACE("seed " + std::to_string(seed) + ", snapshots every " +
                   std::to_string(every) + "\n" + script);
      const Board played = play(script, every);
      const Board fresh = play(played.record, 0);
      EXPECT_EQ(played.record, fresh.record);
      EXPECT_EQ(played.state, fresh.state);
      EXPECT_TRUE(played.picture == fresh.picture);
      // Resumed from a snapshot, the lesson's last start is part of the way through.
      if (every == 0 || played.log.size() == fresh.log.size())
        EXPECT_EQ(played.log, fresh.log);
      else
        EXPECT_TRUE(fresh.log.ends_with(played.log)) << played.log.substr(0, 400);
    }
  }
}

// A replay from a snapshot gives what a replay from the start gives.
TEST(RecordReplay, ReplayFromASnapshotEqualsReplayFromTheStart) {
  for (uint32_t seed = 100; seed < 110; ++seed) {
    std::string script = randomScript(seed, 120);
    script += "undo undo undo\n";
    SCOPED_TRACE(script);
    const Board fromStart = play(script, 0);
    const Board fromSnapshot = play(script, 4);
    EXPECT_GT(fromSnapshot.snapshots, 0u);
    EXPECT_EQ(fromSnapshot.record, fromStart.record);
    EXPECT_EQ(fromSnapshot.state, fromStart.state);
    EXPECT_TRUE(fromSnapshot.picture == fromStart.picture);
    EXPECT_TRUE(fromStart.log.ends_with(fromSnapshot.log));
  }
}

// The bar's 戻す and 進む are undo and redo; やり直し asks first, and 戻す takes it back.
TEST(RecordReplay, TheBarsButtonsTakeBackAndPutBack) {
  HeadlessOutput withBar;
  withBar.keyBar = true;
  const FrameLayout layout = layoutFrameAtScale(1, 1, KeyBarVisibility::Shown);
  const auto touch = [&](const char* label) {
    const PixelRect& box = layout.buttons[size_t(keyBarButtonIndex(label))];
    return "touch " + std::to_string(box.left + box.width() / 2) + " " +
           std::to_string(box.top + box.height() / 2) + " lift ";
  };
  const std::string start = "right right d move 200 300 press none release none a ";
  const Board words = play(start + "undo undo redo none none 9 none undo none", 0, withBar);
  const Board touched = play(start + touch("戻す") + touch("戻す") + touch("進む") + "none " +
                                 touch("やり直し") + "none " + touch("やり直し") + "none " +
                                 touch("戻す") + "none",
                             0, withBar);
  EXPECT_EQ(touched.record, words.record);
  EXPECT_EQ(touched.state, words.state);
  EXPECT_TRUE(touched.picture == words.picture);
  EXPECT_EQ(words.record.substr(words.record.find('\n') + 1),
            "right\nright\nd\nmove 200 300 press none release none*4\n");
}

// The record, step marks and all, that a recording console keeps of the tokens played.
LessonRecord recordOf(KeyScript tokens) {
  HeadlessConsole headless(std::move(tokens));
  RecordingConsole recording(headless);
  headless.takeRecordCommands(true);
  try {
    runRecorded(recording, recording, runLessonResumable);
  } catch (const RunEnded&) {
  }
  return recording.record();
}

// Playing a prepared record tells where it stands after each next and previous, at either
// end too; the message says it on the picture.
TEST(RecordReplay, PlayingTellsWhereItStands) {
  const Board prepared = play("right right step d a step s\n", 0);
  KeyScript preparedTokens;
  KeyScript tokens;
  std::string error;
  ASSERT_TRUE(parseKeyScript(prepared.record, "p.keys", preparedTokens, error)) << error;
  ASSERT_TRUE(parseKeyScript("previous next next next next previous none", "t.keys", tokens,
                             error));
  const LessonRecord record = recordOf(std::move(preparedTokens));
  HeadlessConsole headless(std::move(tokens));
  RecordingConsole recording(headless);
  headless.takeRecordCommands(true);
  recording.play(record);
  EXPECT_EQ(recording.stepCount(), 3u);
  struct Told : StepPlayer {
    std::string presses;
    void showSteps(size_t played, size_t count, const RecordCommand* pressed) override {
      if (pressed) presses += keyBarStepMessage(*pressed == RecordCommand::Next, played, count) + ",";
    }
    void startStep() override {}
    bool pace(bool, double) override { return false; }
  } player;
  recording.setStepPlayer(&player);
  std::string& told = player.presses;
  try {
    runRecorded(recording, recording, runLessonResumable);
  } catch (const RunEnded&) {
  }
  EXPECT_EQ(told, "前へ 0 / 3,次へ 1 / 3,次へ 2 / 3,次へ 3 / 3,次へ 3 / 3,前へ 2 / 3,");
  EXPECT_EQ(recording.stepsPlayed(), 2u);
}

// A step player that paces every pass (true) or, from its `cutAt`-th pass on, has the rest of
// the step given at once, as a key pressed while the step plays does.
struct PacingPlayer : StepPlayer {
  size_t cutAt = 0;  // 0: never
  size_t paced = 0;
  void showSteps(size_t, size_t, const RecordCommand*) override {}
  void startStep() override {}
  bool pace(bool, double) override { return ++paced != cutAt; }
};

// Plays the prepared record with the script's next, previous, keys and undos, as the board
// stands after them.
Board playPrepared(const LessonRecord& prepared, const std::string& script, StepPlayer* player) {
  return run(script, [&](HeadlessConsole&, RecordingConsole& recording) {
    recording.play(prepared);
    recording.setStepPlayer(player);
  });
}

// Each 次へ plays the next prepared step on the board as it stands, after the teacher's own
// actions; 前へ takes back the last step played with what came after it; 戻す and 進む act
// on played actions as on any. Paced or not, and cut short or not, the board is a fresh run
// of the actions it holds.
TEST(RecordReplay, PlayedStepsGiveTheBoardOfTheActionsTheyPutThere) {
  const std::string stroke = "move 200 300 press none move 230 310 none move 260 330 none release none";
  // Steps: "d a" (marked), the three turns, the stroke, s.
  const Board prepared = play("d a step right right right " + stroke + " s", 0);
  KeyScript preparedTokens;
  std::string error;
  ASSERT_TRUE(parseKeyScript(prepared.record, "p.keys", preparedTokens, error)) << error;
  const LessonRecord record = recordOf(std::move(preparedTokens));
  ASSERT_EQ(record.steps(), (std::vector<size_t>{2, 5, 6, 7}));
  struct Case {
    const char* script;
    std::string board;  // the actions the board then holds
    size_t played;
  };
  const std::string turns = "right right right";
  const Case cases[] = {
      {"next", "d a", 1},
      {"next next", "d a " + turns, 2},
      {"next next 3 next", "d a " + turns + " 3 " + stroke, 3},
      {"next next 3 next previous", "d a " + turns + " 3", 2},
      {"next next 3 next previous next next", "d a " + turns + " 3 " + stroke + " s", 4},
      {"next next next next next", "d a " + turns + " " + stroke + " s", 4},
      {"next next 3 previous", "d a", 1},
      {"next previous previous next", "d a", 1},
      {"next next undo next", "d a right right " + stroke, 3},
      {"next next undo undo undo next", "d a " + turns, 2},
      {"next next previous redo", "d a right", 2},
      {"next next previous 4 next", "d a 4 " + turns, 2},
  };
  for (const Case& test : cases) {
    const Board fresh = play(test.board, 0);
    for (const size_t cutAt : {size_t(0), size_t(1), size_t(2)}) {
      for (const bool paced : {false, true}) {
        SCOPED_TRACE(std::string(test.script) + (paced ? ", paced" : ", at once") +
                     ", cut at " + std::to_string(cutAt));
        PacingPlayer player;
        player.cutAt = cutAt;
        const Board board = playPrepared(record, test.script, paced ? &player : nullptr);
        EXPECT_EQ(board.record.substr(board.record.find('\n') + 1),
                  fresh.record.substr(fresh.record.find('\n') + 1));
        EXPECT_EQ(board.state, fresh.state);
        EXPECT_TRUE(board.picture == fresh.picture);
        EXPECT_EQ(board.log, fresh.log);
        EXPECT_EQ(board.stepsPlayed, test.played);
        if (paced && cutAt == 0) {
          EXPECT_GT(player.paced, 0u);
        }
      }
    }
  }
}

}  // namespace
}  // namespace zukei
