/*
 * Saves boards as PNG files in two stages. BoardSaver queues copies of the boards with their press
 * times while one folder lookup runs, and its advance, called repeatedly, hands each queued board
 * to saveBoard once that lookup is over. saveBoard encodes first, writes a hidden temporary file,
 * then renames it, trying numbered names until one is free. A failed save leaves its reason in the
 * error string, which becomes the message shown.
 */
#include "board_saving.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <cstring>
#include <vector>

#include "key_bar_table.h"
#include "png_writer.h"
#include "terminating_signals.h"

namespace zukei {
namespace {

constexpr int kMostAttempts = 100;

// The mode a file created with open(..., 0666) would get: mkstemp gives 0600.
mode_t createdFileMode() {
  // The mask can be read only by setting one, so it is put back at once. With a mask of 022 the
  // result is 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// Gives the finished file at `from` the name `to` unless a file has it: false with errno
// EEXIST when one has. A file system without an exchange-free rename gets a hard link.
bool renameIfFree(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  // These three mean the no-replace rename is unsupported here; any other errno, EEXIST included,
  // goes to the caller. link also fails with EEXIST on a taken name, so both ways keep the same
  // contract.
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
  if (::link(from.c_str(), to.c_str()) != 0) return false;
  ::unlink(from.c_str());
  return true;
}

// Writes bytes into a new hidden file in folder and has it on the disk; gives its path.
bool writeTemporary(const std::string& folder, const std::string& name,
                    const std::vector<unsigned char>& bytes, std::string& temporary,
                    std::string& error) {
  // The temporary file lies in the target folder itself, since neither a rename nor a hard link
  // can cross file systems.
  std::string pattern = folder + "/." + name + ".XXXXXX";
  const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) {
    error = folder + ": " + std::strerror(errno);
    return false;
  }
  // Set as soon as the file exists, so that the caller can remove it even when a later step fails.
  temporary = pattern;
  int failure = ::fchmod(fd, createdFileMode()) == 0 ? 0 : errno;
  // A short write goes on from where it stopped, and an interrupted one is tried again.
  for (size_t done = 0; failure == 0 && done < bytes.size();) {
    const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote > 0) done += size_t(wrote);
    else if (wrote < 0 && errno != EINTR) failure = errno;
  }
  if (failure == 0 && ::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) failure = errno;
  // Closes whatever happened before, but keeps the first failure as the one reported.
  if (::close(fd) != 0 && failure == 0 && errno != EINTR) failure = errno;
  if (failure != 0) error = folder + "/" + name + ": " + std::strerror(failure);
  return failure == 0;
}

}  // namespace

std::string boardFileName(const std::tm& local, int attempt) {
  char name[64];
  std::strftime(name, sizeof name, "zukei-%Y%m%d-%H%M%S", &local);
  std::string file = name;
  if (attempt > 1) file += "-" + std::to_string(attempt);
  return file + ".png";
}

bool saveBoard(const Image& image, const std::string& folder, std::time_t now,
               std::string& path, std::string& error) {
  if (folder.empty()) {
    error = "no folder to save into (no pictures folder and no home folder)";
    return false;
  }
  std::vector<unsigned char> bytes;
  if (!encodePng(image, bytes)) {
    error = "the picture cannot be encoded";
    return false;
  }
  std::tm local{};
  localtime_r(&now, &local);
  // A signal from here on waits until the picture has its name or is gone (milliseconds).
  const DeferredSignals signals;
  std::string temporary;
  if (writeTemporary(folder, boardFileName(local, 1), bytes, temporary, error)) {
    for (int attempt = 1; attempt <= kMostAttempts; ++attempt) {
      path = folder + "/" + boardFileName(local, attempt);
      if (renameIfFree(temporary, path)) return true;
      // Only a taken name leads to the next attempt; other errors would recur under every name.
      if (errno != EEXIST) {
        error = path + ": " + std::strerror(errno);
        break;
      }
      if (attempt == kMostAttempts) error = "no free name for the picture in " + folder;
    }
  }
  // Reached only on failure; empty when no temporary file was created.
  if (!temporary.empty()) ::unlink(temporary.c_str());
  return false;
}

void BoardSaver::add(const Image& board) {
  if (waiting_.size() >= kMostWaiting) return;
  waiting_.push_back({board, std::time(nullptr)});
  if (!lookup_) lookup_.emplace();
}

std::optional<std::string> BoardSaver::advance(int waitMs) {
  if (!lookup_ || !lookup_->advance(waitMs)) return std::nullopt;
  // Copied, because the reset below destroys the lookup that owns these strings.
  const std::string folder = lookup_->folder();
  const std::string trouble = lookup_->trouble();
  lookup_.reset();
  std::string message;
  // Each board overwrites the messages, so with several waiting the last one's outcome is told.
  for (const Waiting& board : waiting_) {
    std::string path;
    std::string error;
    const bool saved = saveBoard(board.image, folder, board.when, path, error);
    message = saved ? "保存しました: " + path : "保存できませんでした: " + error;
    pictureMessage_ = saved ? std::string(keyBarSavedMessage()) +
                                  std::filesystem::path(path).filename().string()
                            : std::string(keyBarNotSavedMessage()) + error;
  }
  waiting_.clear();
  if (!trouble.empty()) message += " (" + trouble + ")";
  return message;
}

}  // namespace zukei
