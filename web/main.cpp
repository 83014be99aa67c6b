// The lesson in a web page: runs it on the browser console and, when key "1" ends it,
// replaces the picture with the end-of-run page, whose button runs it again from its
// start-up (zukei_run_again). The page keeps the lesson's record as the window does, so that
// 戻す and 進む take actions back and give them again. A fault aborts the module, and page.js
// shows the fatal-error text that zukei_fatal_text() gives.
#include <emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "board_file.h"
#include "board_refusal.h"
#include "browser_console.h"
#include "key_bar_table.h"
#include "browser_page.h"
#include "fatal_error.h"
#include "program_title.h"
#include "run_guard.h"
#include "lesson.h"
#include "lesson_runner.h"
#include "parallel_tiles.h"
#include "recording_console.h"
#include "step_player.h"

namespace {

// The run in progress: each run has a console of its own, so a second run starts from a
// blank screen and a fresh lesson state, as the first did.
std::unique_ptr<zukei::BrowserConsole> runningConsole;

EM_JS(int, zukei_page_follows, (), { return ZukeiClassPage.following ? 1 : 0; });
EM_JS(void, zukei_page_follow_ready, (), { ZukeiClassPage.followReady(); });
EM_JS(int, zukei_page_teaches, (), { return ZukeiClassPage.teaching ? 1 : 0; });

// The page: one for the module's life, made at the first run.
zukei::BrowserPage& thePage() {
  static zukei::BrowserPage page;
  return page;
}

// The console plays the steps; the page's hidden status line says where the playing
// stands ("次へ 3 / 12"), for screen readers and tests.
struct PageStepPlayer : zukei::StepPlayer {
  PageStepPlayer(zukei::BrowserConsole& console, zukei::BrowserPage& page)
      : console(console), page(page) {}
  void showSteps(size_t played, size_t count, const zukei::RecordCommand* pressed) override {
    console.showSteps(played, count, pressed);
    if (count > 0)
      page.showNote(zukei::keyBarStepMessage(
          !pressed || *pressed != zukei::RecordCommand::Previous, played, count));
  }
  void startStep() override { console.startStep(); }
  bool pace(bool key, double penDistance) override { return console.pace(key, penDistance); }

  zukei::BrowserConsole& console;
  zukei::BrowserPage& page;
};

int runOnce() {
  zukei::BrowserPage& page = thePage();
  runningConsole = std::make_unique<zukei::BrowserConsole>(page);
  zukei::BrowserConsole& console = *runningConsole;
  // A page opened at a join address follows the class board from its start (class-link.js
  // feeds it); a run started again is the pupil's own.
  static bool firstRun = true;
  // A teaching page keeps the board's record from the start, for 配信 to send; a pupil's,
  // for 提出. Undo and redo start the lesson again from a snapshot (runRecorded catches the
  // unwinding); a fault aborts the module, and page.js reports it.
  zukei::RecordingConsole recording(console);
  recording.keepSnapshots(console);
  console.takeRecordCommands(true);
  // A prepared lesson being played: the bar's 前へ and 次へ, its steps paced; the page's text
  // copy is told where it stands.
  PageStepPlayer player{console, page};
  recording.setStepPlayer(&player);
  if (firstRun && (zukei_page_teaches() || zukei_page_follows())) {
    console.keepRecord();
    // The record's commands go to the class, and into a pupil's own record, in their place
    // among the inputs: a follower applies them to its own record, which stays the
    // teacher's.
    recording.setRecordChanged([&console](zukei::RecordCommand command,
                                          const zukei::LessonRecord& record) {
      console.recordChanged(command, record);
    });
  }
  if (firstRun && zukei_page_follows()) {
    console.startFollowing();
    zukei_page_follow_ready();
  }
  firstRun = false;
  // 保存 writes the record into the PNG; 開く and a dropped file open one, or a key script.
  console.setRecordText([&recording] { return recording.record().text(); });
  recording.setOpener(
      [&page](const std::string& name, zukei::LessonRecord& record, std::string& line) {
        std::string bytes;
        bool tooLarge = false;
        bool opened = false;
        if (!page.takeFile(name, bytes, tooLarge)) {
          line = zukei::boardRefusalLine(tooLarge ? zukei::BoardRefusal::TooLarge
                                                : zukei::BoardRefusal::Unreadable);
        } else {
          std::string error;
          opened = zukei::openBoardBytes(bytes, name, record, error, &line);
        }
        page.showOpened(opened);
        return opened;
      },
      [&console, &page](const std::string& line) {
        console.showMessage(line);
        page.showNote(line);
      });
  const int status = zukei::runGuarded(
      [&recording] { return zukei::runRecorded(recording, recording, zukei::runLessonResumable); },
      [](const char*) { std::abort(); });
  console.setRecordText({});  // the record is gone with the run
  console.presentChanges();
  page.showEnded(status);
  return status;
}

}  // namespace

// index.html carries the same title: setting it again would cost the start a round to the
// browser for nothing.
EM_JS(void, zukei_page_set_title, (const char* title), {
  var text = UTF8ToString(title);
  if (document.title !== text) document.title = text;
});

extern "C" EMSCRIPTEN_KEEPALIVE const char* zukei_fatal_text() {
  static std::string text;
  text = runningConsole != nullptr ? runningConsole->fatalErrorText()
                                   : zukei::fatalErrorText(zukei::kModuleName, 0);
  return text.c_str();
}

// Where the picture lies on the canvas: its scale, and the canvas pixel of its top-left
// corner (0 before a run), for tests that point at the picture.
extern "C" EMSCRIPTEN_KEEPALIVE double zukei_picture_scale() {
  return runningConsole != nullptr ? runningConsole->picturePlace().scale : 0;
}
extern "C" EMSCRIPTEN_KEEPALIVE int zukei_picture_x() {
  return runningConsole != nullptr ? runningConsole->picturePlace().area.left : 0;
}
extern "C" EMSCRIPTEN_KEEPALIVE int zukei_picture_y() {
  return runningConsole != nullptr ? runningConsole->picturePlace().area.top : 0;
}

// The class board's tokens as class-link.js checked them: kind is a ScriptToken::Kind (key,
// none, move, press, release, undo, redo, step, and clear for the board's "open"; a touch
// is never a board's), key its character, x and y a move's units, x of a none the passes it
// stands for (none*N). Ignored when the board is not followed.
extern "C" EMSCRIPTEN_KEEPALIVE void zukei_follow_token(int kind, int key, int x, int y) {
  using Kind = zukei::ScriptToken::Kind;
  if (runningConsole == nullptr || !runningConsole->following()) return;
  static constexpr Kind kBoardKinds[] = {Kind::Key,  Kind::None, Kind::Move, Kind::Press,
                                         Kind::Release, Kind::Undo, Kind::Redo, Kind::Step,
                                         Kind::Clear};
  bool known = false;
  for (const Kind board : kBoardKinds) known = known || int(board) == kind;
  if (!known) return;
  zukei::ScriptToken token;
  token.kind = Kind(kind);
  token.key = char(key);
  if (token.kind == Kind::None) {
    for (int i = 1; i < std::min<int>(x, int(zukei::kMaxScriptTokens)); ++i)
      runningConsole->follow(token);
  } else {
    token.x = int16_t(x);
    token.y = int16_t(y);
  }
  runningConsole->follow(token);
}
extern "C" EMSCRIPTEN_KEEPALIVE int zukei_follow_pending() {
  return runningConsole != nullptr ? int(runningConsole->followedPending()) : 0;
}
// The pupil explores on their own from the board as it stands.
extern "C" EMSCRIPTEN_KEEPALIVE void zukei_follow_stop() {
  if (runningConsole != nullptr) runningConsole->stopFollowing();
}

#ifdef __EMSCRIPTEN_PTHREADS__
// The threaded module: the page starts the threads that draw a whole picture's tiles with the
// main thread (threads in all, the main one included) once its first picture is up.
extern "C" EMSCRIPTEN_KEEPALIVE void zukei_start_threads(int threads) {
  zukei::startHelperThreads(unsigned(std::max(threads - 1, 0)));
}
// The threads that draw a whole picture now, the main one included (for tests).
extern "C" EMSCRIPTEN_KEEPALIVE int zukei_threads_running() {
  return int(zukei::usefulThreads(~0u));
}
#endif

// Called by the end page's button once a run has ended.
extern "C" EMSCRIPTEN_KEEPALIVE void zukei_run_again() { runOnce(); }

int main() {
  zukei_page_set_title(zukei::kWindowTitle);
  return runOnce();
}
