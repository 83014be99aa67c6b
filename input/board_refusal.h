// Why a file that was to be opened as a board is no zukei record, and the one line the
// window and the page show over the picture for it (in Japanese: the teacher reads it).
#pragma once

#include <string>

namespace zukei {

enum class BoardRefusal {
  Unreadable,  // the file could not be read
  TooLarge,    // larger than a key script may be
  NotRecord,   // neither a PNG nor a text (a picture of another kind, any binary file)
  NoRecord,    // a PNG without a record in it
  Damaged,     // a PNG whose record, or the PNG itself, is damaged
  BadScript,   // a key script with an error (line gives where)
  Fault,       // the lesson met a fault playing it
};

// The line for the picture: "開けません：..." and what is wrong; line > 0 names the script's
// line with the error.
std::string boardRefusalLine(BoardRefusal why, long long line = 0);

}  // namespace zukei
