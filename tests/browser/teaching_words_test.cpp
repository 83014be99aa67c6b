// A teaching page's words, each input its lesson took and each undo and redo in its place
// among them, played as a key script give the teacher's own record: a follower that applies
// them ends on the teacher's board, whatever mix of keys, strokes, undos and redos came.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "browser_console.h"
#include "headless_console.h"
#include "key_script.h"
#include "lesson_runner.h"
#include "recording_console.h"
#include "run_guard.h"

namespace zukei {
namespace {

// A page with its events queued, which keeps what the console tells it; when it has nothing
// more, the run ends.
class TeachingPage : public Page {
 public:
  std::deque<PageEvent> queue;
  std::vector<std::string> words;
  bool takeEvent(PageEvent& event) override {
    if (queue.empty()) return false;
    event = queue.front();
    queue.pop_front();
    return true;
  }
  void waitForEvent(int) override {
    if (queue.empty()) throw RunEnded{0};
  }
  void yieldBriefly() override {}
  double now() override { return 0; }
  double displayScale() override { return 1; }
  void show(const Image&) override {}
  void showTextRow(int, const std::string&) override {}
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
