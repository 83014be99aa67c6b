#include "run_window.h"

#include <iostream>

#include "board_file.h"
#include "lesson_runner.h"
#include "printable_text.h"
#include "window_session.h"

namespace zukei {

int runWindow(const Options& options, PictureOverlay* panel,
              const RecordingConsole::RecordChanged& recordChanged) {
  WindowSettings settings;
  settings.scale = options.scale;
  settings.fullscreen = options.fullscreen;
  settings.keyBar = options.keyBar;
  settings.teaching = panel != nullptr;
  settings.keyBarPlace = keyBarPlaceNamed(options.keyBarSide);
  // A board to open is read before the window opens: one that is no zukei record opens
  // nothing.
  // A record to play (--play) opens the same way, with none of its actions done yet.
  LessonRecord opened;
  const std::string& file = options.play.empty() ? options.open : options.play;
  if (!file.empty()) {
    std::string error;
    if (!openBoard(file, opened, error)) {
      std::cerr << "zukei: " << printableText(error) << '\n';
      return 2;
    }
  }
  return runInWindow(settings, [&](Console& console) {
    auto& runtime = dynamic_cast<RuntimeConsole&>(console);
    RecordingConsole recording(runtime);
    recording.keepSnapshots(runtime);
    runtime.takeRecordCommands(true);
    runtime.setOverlay(panel);
    // A board opened goes to a class as "open" and its record; a lesson from its start, as
    // nothing before its first input.
    if (recordChanged && !opened.runs().empty()) recording.setRecordChanged(recordChanged);
    if (options.play.empty()) {
      recording.replay(opened);
    } else {
      recording.play(opened);
    }
    // The bar shows where a lesson being played stands; the runtime paces its steps.
    recording.setStepPlayer(&runtime);
    if (recordChanged) recording.setRecordChanged(recordChanged);
    runtime.setRecordText([&recording] { return recording.record().text(); });
    // The picture says in one line why a dropped file does not open.
    recording.setOpener(
        [](const std::string& path, LessonRecord& record, std::string& line) {
          std::string error;
          return openBoardShowing(path, record, error, &line);
        },
        [&runtime](const std::string& line) { runtime.showMessage(line); });
    struct Forget {
      RuntimeConsole& runtime;
      ~Forget() {
        runtime.setRecordText({});
        runtime.setOverlay(nullptr);
      }
    } forget{runtime};
    return runRecorded(recording, recording, runLessonResumable);
  });
}

}  // namespace zukei
