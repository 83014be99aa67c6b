// How the window's 保存 (and Ctrl+S) writes the board: into a folder, under a name that
// tells when it was saved and never replaces an earlier picture, whole or not at all.
#pragma once

#include <ctime>
#include <string>

#include "screen_types.h"

namespace zukei {

// "zukei-YYYYMMDD-HHMMSS.png" for a local time; attempt 2 and on add "-2", "-3", ...
std::string boardFileName(const std::tm& local, int attempt);

// Writes the image as a PNG into folder, named for the time `now`, taking the next free
// name if one was taken already. The picture is written under a hidden temporary name
// (".zukei-YYYYMMDD-HHMMSS.png.XXXXXX"), on the disk, and only then given its name; a
// terminating signal meanwhile is held off until the file has its name or is gone, then
// takes its course. Gives the path written, or false with a message.
bool saveBoard(const Image& image, const std::string& folder, std::time_t now,
               std::string& path, std::string& error);

}  // namespace zukei
