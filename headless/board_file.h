// Opening a board: a PNG that zukei saved (its record) or a key script, played headless into
// the lesson's record, for the window or the page to replay.
#pragma once

#include <string>
#include <string_view>

#include "lesson_record.h"

namespace zukei {

// Reads the file and plays it into record; false with one line in error (the file and
// what is wrong with it) when it is no zukei record. A record that ended the lesson (key 1)
// opens as the board just before that.
bool openBoard(const std::string& path, LessonRecord& record, std::string& error);
// The same, with the line the picture shows for a file refused in *shown.
bool openBoardShowing(const std::string& path, LessonRecord& record, std::string& error,
                      std::string* shown);

// The same for a file's bytes, read by someone else (the page): name stands for it in error.
bool openBoardBytes(std::string_view content, std::string_view name, LessonRecord& record,
                    std::string& error, std::string* shown = nullptr);

}  // namespace zukei
