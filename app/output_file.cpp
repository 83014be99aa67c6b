#include "output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "extended_attributes.h"

namespace zukei {
namespace {

namespace fs = std::filesystem;

// How often a FIFO without a reader is tried again.
constexpr int kReaderPollMs = 50;

// The mode a file created with open(..., 0666) would get: mkstemp gives 0600.
mode_t createdFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// "DIR/.NAME.XXXXXX", NAME cut short if the whole would be longer than the file system's
// names may be (a target name near the limit is still written).
std::string temporaryPattern(const fs::path& target) {
  const fs::path directory = target.parent_path();
  const std::string name = target.filename().string();
  long nameMax = ::pathconf(directory.empty() ? "." : directory.c_str(), _PC_NAME_MAX);
  if (nameMax <= 0) nameMax = 255;
  const size_t room = size_t(nameMax) > 8 ? size_t(nameMax) - 8 : 1;  // "." and ".XXXXXX"
  size_t kept = std::min(name.size(), room);
  // Not inside a UTF-8 character.
  while (kept > 0 && kept < name.size() && (static_cast<unsigned char>(name[kept]) & 0xC0) == 0x80)
    --kept;
  // (Appended, not "." + name: GCC 12 warns falsely of overlap for that at -O3.)
  std::string hidden = ".";
  hidden += name.substr(0, kept);
  hidden += ".XXXXXX";
  return (directory / hidden).string();
}

}  // namespace

bool OutputFile::open(const OutputTarget& target, StopFlag stop, std::string& reason) {
  discard();
  target_ = target;
  stop_ = stop;
  reason_.clear();
  if (target.kind == OutputTarget::Kind::Stream) {
    if (target.path.empty()) {
      fd_ = STDOUT_FILENO;
      return true;
    }
    // Not blocking: a FIFO without a reader fails at once (ENXIO) and is tried again until
    // one comes or a stop request ends the wait.
    for (;;) {
      fd_ = ::open(target.path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
      if (fd_ >= 0) break;
      if (errno == EINTR) continue;
      if (errno != ENXIO) {
        reason = std::strerror(errno);
        return false;
      }
      if (waitForFd(-1, 0, stop, kReaderPollMs) == IoResult::Stopped) {
        reason = "stopped";
        return false;
      }
    }
    ownsFd_ = true;
    return true;
  }

  const std::string pattern = temporaryPattern(target.path);
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  fd_ = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd_ < 0) {
    reason = std::strerror(errno);
    return false;
  }
  ownsFd_ = true;
  temporary_ = name.data();
  mode_t mode = createdFileMode();
  if (target.exists) {
    // The owner is kept where the runner may keep it (root may); a set-user or set-group
    // bit only with it.
    mode = target.mode;
    if (::fchown(fd_, target.owner, target.group) != 0) {
      mode &= 0777;
      [[maybe_unused]] const int groupKept = ::fchown(fd_, uid_t(-1), target.group);
    }
  }
  if (::fchmod(fd_, mode) != 0) {
    reason = std::strerror(errno);
    discard();
    return false;
  }
  // After the mode: an ACL sets the mode's group bits from its mask, as the old file has them.
  if (target.exists) copyExtendedAttributes(target.path, fd_);
  return true;
}

void OutputFile::failWith(int error) {
  if (reason_.empty()) reason_ = std::strerror(error);
}

bool OutputFile::write(const char* data, size_t size) {
  if (failed() || fd_ < 0) return false;
  int error = 0;
  switch (writeAll(fd_, data, size, stop_, error)) {
    case IoResult::Done: return true;
    case IoResult::Stopped: reason_ = "stopped"; return false;
    case IoResult::Failed: failWith(error); return false;
  }
  return false;
}

bool OutputFile::finish() {
  if (failed()) return false;
  if (temporary_.empty()) return true;
  // On the disk before the rename: a file system that reports a full disk only then
  // (network, delayed allocation) fails here, before anything is replaced.
  if (::fsync(fd_) != 0 && errno != EINVAL && errno != EROFS) failWith(errno);
  if (::close(fd_) != 0 && errno != EINTR) failWith(errno);
  fd_ = -1;
  ownsFd_ = false;
  return !failed();
}

bool OutputFile::commit() {
  if (temporary_.empty()) return true;
  const char* from = temporary_.c_str();
  const char* to = target_.path.c_str();
  // An exchange leaves the replaced file under the temporary name, so the commit can be
  // taken back if the other output's commit fails.
  if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_EXCHANGE) == 0) {
    // An exchange swaps with anything, a folder too: what the target became while the run
    // went on must still be a file, or it goes back.
    struct stat replaced {};
    if (::lstat(from, &replaced) != 0 || !S_ISREG(replaced.st_mode)) {
      ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_EXCHANGE);
      if (S_ISDIR(replaced.st_mode))
        failWith(EISDIR);
      else
        reason_ = "it is no longer a file";
      return false;
    }
    oldFileAside_ = true;
    return true;
  }
  const bool targetMissing = errno == ENOENT && ::access(from, F_OK) == 0;
  if (::rename(from, to) != 0) {
    failWith(errno);
    return false;
  }
  createdTarget_ = targetMissing;
  temporary_.clear();
  return true;
}

void OutputFile::undo() {
  if (oldFileAside_) {
    ::renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, target_.path.c_str(), RENAME_EXCHANGE);
    oldFileAside_ = false;
  } else if (createdTarget_) {
    ::unlink(target_.path.c_str());
    createdTarget_ = false;
  }
}

void OutputFile::keep() {
  oldFileAside_ = false;
  createdTarget_ = false;
  discard();  // the replaced file, after an exchange
}

void OutputFile::discard() {
  if (ownsFd_ && fd_ >= 0) ::close(fd_);
  fd_ = -1;
  ownsFd_ = false;
  if (!temporary_.empty()) {
    ::unlink(temporary_.c_str());
    temporary_.clear();
  }
}

}  // namespace zukei
