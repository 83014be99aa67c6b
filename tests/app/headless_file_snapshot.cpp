/*
 * Walks a folder tree with lstat and records its entries in a map keyed by their path relative to
 * the top, so that two snapshots can be compared entry by entry.
 */
#include "headless_file_snapshot.h"

#include <unistd.h>

#include <fstream>
#include <sstream>

namespace zukei::testing {
namespace {

namespace fs = std::filesystem;

// Sockets and block devices come out as '?'.
char typeOf(mode_t mode) {
  if (S_ISREG(mode)) return 'f';
  if (S_ISDIR(mode)) return 'd';
  if (S_ISLNK(mode)) return 'l';
  if (S_ISFIFO(mode)) return 'p';
  if (S_ISCHR(mode)) return 'c';
  return '?';
}

void add(const fs::path& folder, const fs::path& path, FolderSnapshot& snapshot) {
  struct stat status {};
  // An entry that cannot be examined is left out of the snapshot.
  if (::lstat(path.c_str(), &status) != 0) return;
  FileEntry entry;
  entry.type = typeOf(status.st_mode);
  // Permission bits with setuid, setgid and sticky, without the file type.
  entry.mode = status.st_mode & 07777;
  entry.owner = status.st_uid;
  entry.inode = status.st_ino;
  entry.links = status.st_nlink;
  // FIFOs and devices are not opened, since reading a FIFO would wait for a writer.
  if (entry.type == 'f') {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    entry.content = content.str();
  } else if (entry.type == 'l') {
    entry.content = fs::read_symlink(path).string();
  } else if (entry.type == 'd') {
    entry.links = 0;  // a folder's count changes with its subfolders, which are listed anyway
  }
  // The top folder relative to itself is "."; a file in sub becomes "sub/name".
  snapshot[path.lexically_relative(folder).lexically_normal().string()] = entry;
  if (entry.type == 'd')
    for (const auto& child : fs::directory_iterator(path)) add(folder, child.path(), snapshot);
}

}  // namespace

FolderSnapshot snapshotFolder(const fs::path& folder) {
  FolderSnapshot snapshot;
  add(folder, folder, snapshot);
  return snapshot;
}

std::ostream& operator<<(std::ostream& out, const FileEntry& entry) {
  out << entry.type << " mode " << std::oct << entry.mode << std::dec << " owner "
      << entry.owner << " inode " << entry.inode << " links " << entry.links << ", "
      << entry.content.size() << " bytes";
  if (entry.type == 'l') out << " -> " << entry.content;
  return out;
}

}  // namespace zukei::testing
