// Opening a board: a PNG that zukei saved (its record) or a key script, played headless into
// the lesson's record, for the window to replay.
#pragma once

#include <string>

#include "lesson_record.h"

namespace zukei {

// Reads the file and plays it into record; false with one line in error (the file and
// what is wrong with it) when it is no zukei record. A record that ended the lesson (key 1)
// opens as the board just before that.
bool openBoard(const std::string& path, LessonRecord& record, std::string& error);

}  // namespace zukei
