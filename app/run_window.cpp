#include "run_window.h"

#include <iostream>

#include "board_file.h"
#include "lesson_runner.h"
#include "printable_text.h"
#include "window_session.h"

namespace zukei {

int runWindow(const Options& options) {
  WindowSettings settings;
  settings.scale = options.scale;
  settings.fullscreen = options.fullscreen;
  settings.keyBar = options.keyBar;
  settings.keyBarPlace = keyBarPlaceNamed(options.keyBarSide);
  // A board to open is read before the window opens: one that is no zukei record opens
  // nothing.
  LessonRecord opened;
  if (!options.open.empty()) {
    std::string error;
    if (!openBoard(options.open, opened, error)) {
      std::cerr << "zukei: " << printableText(error) << '\n';
      return 2;
    }
  }
  return runInWindow(settings, [&](Console& console) {
    auto& runtime = dynamic_cast<RuntimeConsole&>(console);
    RecordingConsole recording(runtime);
    recording.keepSnapshots(runtime);
    runtime.takeRecordCommands(true);
    recording.replay(opened);
    runtime.setRecordText([&recording] { return recording.record().text(); });
    recording.setOpener(openBoard, [&runtime](const std::string& error) {
      runtime.showMessage("開けませんでした: " + printableText(error));
    });
    struct Forget {
      RuntimeConsole& runtime;
      ~Forget() { runtime.setRecordText({}); }
    } forget{runtime};
    return runRecorded(recording, recording, runLessonResumable);
  });
}

}  // namespace zukei
