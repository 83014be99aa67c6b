// Runs the lesson in a window; gives the exit status.
#pragma once

#include "options.h"

namespace zukei {

class PictureOverlay;

// With a panel (a class room's, picture_overlay.h) the window shows it over the picture and
// hands it its keys; its board goes to the class as the inputs its lesson took, which an
// undo's replay does not take again, so there the record's commands (戻す, 進む, a dropped
// board) are not taken.
int runWindow(const Options& options, PictureOverlay* panel = nullptr);

}  // namespace zukei
