// What a folder holds, looked at without following links, to show that a run changed only
// what it should: every entry with its type, mode, owner, inode, link count and content.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <ostream>
#include <string>

namespace zukei::testing {

struct FileEntry {
  char type = '?';  // f file, d folder, l link, p FIFO, c character device
  mode_t mode = 0;
  uid_t owner = 0;
  ino_t inode = 0;
  nlink_t links = 0;
  std::string content;  // a file's bytes, a link's target
  bool operator==(const FileEntry&) const = default;
};

// Paths relative to the folder; the folder's own entry is ".".
using FolderSnapshot = std::map<std::string, FileEntry>;

FolderSnapshot snapshotFolder(const std::filesystem::path& folder);

std::ostream& operator<<(std::ostream& out, const FileEntry& entry);

}  // namespace zukei::testing
