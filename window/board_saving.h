// How the window's 保存 (and Ctrl+S) writes the board: into the pictures folder once it is
// known, under a name that tells when it was saved and never replaces an earlier picture,
// whole or not at all.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "pictures_folder.h"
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

// The boards 保存 asked for, each named for the moment of its press, written once the
// pictures folder is known: the folder is asked without blocking, so the window goes on
// with its events meanwhile.
class BoardSaver {
 public:
  // Boards that may wait for one lookup; a press beyond them is not taken.
  static constexpr size_t kMostWaiting = 8;

  // Takes a board to save and starts the lookup if none runs.
  void add(const Image& board);
  // Whether boards wait for the folder.
  bool busy() const { return lookup_.has_value(); }
  // Writes the waiting boards once the lookup is over, waiting at most waitMs for it; then
  // gives the message for the title ("保存しました: PATH" or "保存できませんでした: " and
  // why, with why the board went home after it in parentheses), else nothing.
  std::optional<std::string> advance(int waitMs);
  // The last message again, short, for the picture: the file's name or why it failed.
  const std::string& pictureMessage() const { return pictureMessage_; }

 private:
  struct Waiting {
    Image image;
    std::time_t when;
  };
  std::vector<Waiting> waiting_;
  std::optional<PicturesFolderLookup> lookup_;
  std::string pictureMessage_;
};

}  // namespace zukei
