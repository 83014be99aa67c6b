// The lesson as a recording run starts it: from its start-up, or, after an undo, from the
// snapshot the recording console resumes at, entering the section the snapshot was taken in
// with the lesson's state as it was then.
#pragma once

#include "recording_console.h"

namespace zukei {

// One run of the lesson on top, telling recording where it stands so that it can keep
// snapshots; a RecordedLesson for runRecorded.
int runLessonResumable(Console& top, RecordingConsole& recording);

}  // namespace zukei
