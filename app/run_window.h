// Runs the lesson in a window; gives the exit status.
#pragma once

#include "options.h"
#include "recording_console.h"

namespace zukei {

class PictureOverlay;

// With a panel (a class room's, picture_overlay.h) the window shows it over the picture and
// hands it its keys and the lesson's inputs; recordChanged hears what the record's commands
// did (戻す, 進む, a board opened: RecordingConsole::setRecordChanged), so that a class
// follows them too.
int runWindow(const Options& options, PictureOverlay* panel = nullptr,
              const RecordingConsole::RecordChanged& recordChanged = {});

}  // namespace zukei
