#include "output_target.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>

namespace zukei {
namespace {

namespace fs = std::filesystem;

// As many links as the kernel follows in one path.
constexpr int kMaxLinks = 40;

FileIdentity identityOf(const struct stat& status) {
  FileIdentity identity;
  identity.exists = true;
  identity.device = status.st_dev;
  identity.inode = status.st_ino;
  return identity;
}

// The identity of a file still to be made at path: its folder (links followed) and its name.
bool identifyNewFile(const fs::path& path, FileIdentity& identity) {
  const fs::path directory = path.has_parent_path() ? path.parent_path() : fs::path(".");
  struct stat status {};
  if (::stat(directory.c_str(), &status) != 0) return false;
  identity = identityOf(status);
  identity.exists = false;
  identity.name = path.filename().string();
  return true;
}

bool readLink(const std::string& path, std::string& target) {
  std::string buffer(PATH_MAX, '\0');
  const ssize_t length = ::readlink(path.c_str(), buffer.data(), buffer.size());
  if (length < 0) return false;
  if (size_t(length) == buffer.size()) {
    errno = ENAMETOOLONG;
    return false;
  }
  target.assign(buffer.data(), size_t(length));
  return true;
}

}  // namespace

bool FileIdentity::sameFile(const FileIdentity& other) const {
  if (exists != other.exists) return false;
  return device == other.device && inode == other.inode && name == other.name;
}

bool identifyFile(const std::string& path, FileIdentity& identity) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return false;
  identity = identityOf(status);
  return true;
}

bool resolveOutput(const std::string& name, OutputTarget& target, std::string& reason) {
  target = OutputTarget{};
  target.name = name;
  if (name == "-") {
    struct stat status {};
    if (::fstat(STDOUT_FILENO, &status) != 0) {
      reason = std::string("standard output: ") + std::strerror(errno);
      return false;
    }
    target.kind = OutputTarget::Kind::Stream;
    target.identity = identityOf(status);
    return true;
  }

  // Follows symbolic links one by one: the last one may point at a file still to be made.
  std::string path = name;
  struct stat status {};
  bool exists = false;
  for (int links = 0;; ++links) {
    if (::lstat(path.c_str(), &status) != 0) {
      if (errno != ENOENT) {
        reason = std::strerror(errno);
        return false;
      }
      break;
    }
    if (!S_ISLNK(status.st_mode)) {
      exists = true;
      break;
    }
    std::string linked;
    if (links == kMaxLinks) errno = ELOOP;
    if (links == kMaxLinks || !readLink(path, linked)) {
      reason = std::strerror(errno);
      return false;
    }
    const fs::path from(path);
    path = fs::path(linked).is_absolute() || !from.has_parent_path()
               ? linked
               : (from.parent_path() / linked).string();
  }

  const std::string last = fs::path(path).filename().string();
  if (last.empty() || last == "." || last == "..") {
    reason = std::strerror(EISDIR);
    return false;
  }
  target.path = path;
  if (!exists) {
    if (!identifyNewFile(path, target.identity)) {
      reason = std::strerror(errno);
      return false;
    }
    return true;
  }
  target.identity = identityOf(status);
  if (S_ISCHR(status.st_mode) || S_ISFIFO(status.st_mode)) {
    target.kind = OutputTarget::Kind::Stream;
    return true;
  }
  if (S_ISDIR(status.st_mode)) {
    reason = std::strerror(EISDIR);
    return false;
  }
  if (!S_ISREG(status.st_mode)) {
    reason = "not a regular file, character device or FIFO";
    return false;
  }
  // Replacing one name of a file with several would split them: the other names would keep
  // the old content.
  if (status.st_nlink > 1) {
    reason = "the file has " + std::to_string(status.st_nlink) +
             " hard links, which replacing it would split";
    return false;
  }
  // A file its owner made read-only is not replaced, as the shell's ">" would not write it.
  if (::access(path.c_str(), W_OK) != 0) {
    reason = std::strerror(errno);
    return false;
  }
  target.exists = true;
  target.mode = status.st_mode & 07777;
  target.owner = status.st_uid;
  target.group = status.st_gid;
  return true;
}

}  // namespace zukei
