// A teaching page's words, each input its lesson took and each undo and redo in its place
// among them, played as a key script give the teacher's own record: a follower that applies
// them ends on the teacher's board, whatever mix of keys, strokes, undos and redos came.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board_words.h"
#include "browser_console.h"
#include "headless_console.h"
#include "key_script.h"
#include "lesson_runner.h"
#include "queued_page.h"
#include "recording_console.h"
#include "run_guard.h"

namespace zukei {
namespace {

// A page with its events queued, which keeps the words the console tells it.
class TeachingPage : public QueuedPage {
 public:
  std::vector<std::string> words;
  void tookInput(const std::string& input) override { words.push_back(input); }
};

PageEvent event(PageEvent::Kind kind, const std::string& text = {}) {
  PageEvent made;
  made.kind = kind;
  made.text = text;
  return made;
}

// The pointer at (x, y) of the picture at scale 1 (640 x 445 pixels).
PageEvent pointer(int x, int y, PlatformEvent::Change change, bool left) {
  PageEvent made = event(PageEvent::Kind::Pointer);
  made.x = (x + 0.5) / Screen::imageWidth(1);
  made.y = (y + 0.5) / Screen::imageHeight(1);
  made.change = change;
  made.left = left;
  return made;
}

std::vector<PageEvent> stroke(int x, int y) {
  using Change = PlatformEvent::Change;
  return {pointer(x, y, Change::Move, false), pointer(x, y, Change::Press, true),
          pointer(x + 30, y + 12, Change::Move, true), pointer(x + 30, y + 12, Change::Lift, false)};
}

// The record a headless run of the words leaves.
std::string recordOfWords(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& input : words) text += input + "\n";
  KeyScript script;
  std::string error;
  EXPECT_TRUE(parseKeyScript(text, "words", script, error)) << error;
  HeadlessConsole headless(script);
  RecordingConsole recording(headless);
  headless.takeRecordCommands(true);
  runGuarded([&] { return runRecorded(recording, recording, runLessonResumable); },
             [](const char*) { ADD_FAILURE() << "the lesson met a fault"; });
  return recording.record().text();
}

// The record a headless run of a key script leaves, with the commands it met told as words
// (a board sent to a class) when words is given, and a prepared record played first.
LessonRecord runHeadless(const std::string& text, std::vector<std::string>* words = nullptr,
                         const LessonRecord* prepared = nullptr) {
  KeyScript script;
  std::string error;
  EXPECT_TRUE(parseKeyScript(text, "script", script, error)) << error;
  HeadlessConsole headless(script);
  RecordingConsole recording(headless);
  recording.keepSnapshots(headless);
  headless.takeRecordCommands(true);
  BoardWords told;
  if (words) {
    recording.setRecordChanged([&](RecordCommand command, const LessonRecord& record) {
      for (std::string& input : told.command(command, record)) words->push_back(input);
    });
  }
  if (prepared) recording.play(*prepared);
  runGuarded([&] { return runRecorded(recording, recording, runLessonResumable); },
             [](const char*) { ADD_FAILURE() << "the lesson met a fault"; });
  return recording.record();
}

// A prepared lesson played on a board sent to a class: what 次へ adds reaches the class as
// actions and 前へ as undos, so the words rebuild the teacher's record, with 戻す and 進む
// between steps too.
TEST(TeachingWords, APlayedLessonReachesTheClassAsItsActions) {
  const LessonRecord prepared = runHeadless("right right step d\nmove 300 330 press move 330 342 release step a s\n");
  ASSERT_GE(prepared.steps().size(), 3u);
  const char* presses[] = {"next\n", "next next previous next\n", "next next next previous previous\n",
                           "next undo redo next\n", "next next next next previous undo\n"};
  for (const char* script : presses) {
    std::vector<std::string> words;
    const LessonRecord teacher = runHeadless(script, &words, &prepared);
    // Playing starts with the prepared record's opening passes, sent after "open", on which
    // a follower starts a fresh board, as a script starts.
    ASSERT_FALSE(words.empty());
    EXPECT_EQ(words.front(), "open") << script;
    words.erase(words.begin());
    EXPECT_EQ(recordOfWords(words), teacher.text()) << script;
  }
}

TEST(TeachingWords, PlayedAsAScriptTheyGiveTheTeachersRecord) {
  using Kind = PageEvent::Kind;
  const PageEvent undo = event(Kind::Undo), redo = event(Kind::Redo);
  const auto keys = [](std::initializer_list<const char*> texts) {
    std::vector<PageEvent> events;
    for (const char* text : texts) events.push_back(event(Kind::Key, text));
    return events;
  };
  const auto join = [](std::initializer_list<std::vector<PageEvent>> parts) {
    std::vector<PageEvent> events;
    for (const auto& part : parts) events.insert(events.end(), part.begin(), part.end());
    return events;
  };
  const std::vector<PageEvent> cases[] = {
      join({keys({"\x1c", "\x1c", "d"}), {undo, undo, redo}, keys({"a"})}),
      join({stroke(300, 330), {undo}, keys({"4"}), stroke(200, 300), {undo, undo, redo, redo},
            keys({"s"})}),
      join({keys({"d", "a"}), {undo}, keys({"s"}), {redo, undo, undo, undo, undo, redo}}),
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    TeachingPage page;
    page.queue.assign(cases[i].begin(), cases[i].end());
    BrowserConsole console(page);
    console.keepRecord();
    RecordingConsole recording(console);
    recording.keepSnapshots(console);
    console.takeRecordCommands(true);
    recording.setRecordChanged([&console](RecordCommand command, const LessonRecord& record) {
      console.recordChanged(command, record);
    });
    runGuarded([&] { return runRecorded(recording, recording, runLessonResumable); },
               [](const char*) { ADD_FAILURE() << "the lesson met a fault"; });
    EXPECT_EQ(recordOfWords(page.words), recording.record().text()) << "case " << i;
  }
}

}  // namespace
}  // namespace zukei
