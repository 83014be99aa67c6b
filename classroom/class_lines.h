// The lines a teacher reads over the window's picture: the teaching page's own texts
// (web/class/class_link.js, the same characters; a test holds the two alike), and the
// words of the window's class panel. The screen's embedded font takes its characters from
// this file.
#pragma once

#include <string>

namespace zukei::class_lines {

extern const char* const kUnreachable;
extern const char* const kRefused;
extern const char* const kNoRoom;
extern const char* const kLost;
extern const char* const kBack;
extern const char* const kRefusedHandIn;  // followed by a reason
extern const char* const kNotOpened;      // followed by a reason
extern const char* const kNotSent;        // followed by a reason
extern const char* const kUnrecordedKey;

// The window's panel.
extern const char* const kJoinCode;        // the join code's heading
extern const char* const kCloseHint;       // how to close it
extern const char* const kOpening;         // while the room opens
extern const char* const kHandInsHeading;  // the list's heading, followed by the count
extern const char* const kHandInsHint;     // how to choose one
extern const char* const kNoHandIns;       // the list while nothing came
extern const char* const kSpotlight;       // 注目's line, followed by the pupil's name
extern const char* const kBackHint;        // how to go back to one's own board
extern const char* const kNotBroadcasting; // 提出 before 配信

// The line for the English one the class link gives (class_link.h), "" for none to show.
std::string forLinkLine(const std::string& line);

}  // namespace zukei::class_lines
