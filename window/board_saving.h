// Where the window's 保存 (and Ctrl+S) puts the board: the user's pictures folder, under a
// name that tells when it was saved and never replaces an earlier picture.
#pragma once

#include <ctime>
#include <string>

#include "screen_types.h"

namespace zukei {

// The folder `xdg-user-dir PICTURES` names (run without a shell), when it is a folder;
// else the home folder ($HOME, else the password database's); empty when none is known.
std::string picturesFolder();

// "zukei-YYYYMMDD-HHMMSS.png" for a local time; attempt 2 and on add "-2", "-3", ...
std::string boardFileName(const std::tm& local, int attempt);

// Writes the image as a PNG into folder, named for the time `now`, taking the next free
// name if one was taken already, with the board's record in it (none when empty). Gives
// the path written, or false with a message.
bool saveBoard(const Image& image, const std::string& record, const std::string& folder,
               std::time_t now, std::string& path, std::string& error);

}  // namespace zukei
