#include "output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

namespace zukei {
namespace {

// The mode a file created with open(..., 0666) would get: mkstemp gives 0600.
mode_t createdFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

bool OutputFile::open(const std::string& target, std::string& error) {
  discard();
  const std::filesystem::path path(target);
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    error = target + ": is a directory";
    return false;
  }
  // ".name.XXXXXX" beside the target: same file system, so the rename is atomic.
  const std::filesystem::path directory = path.parent_path();
  // (Appended, not "." + name: GCC 12 warns falsely of overlap for that at -O3.)
  std::string hidden = ".";
  hidden += path.filename().string();
  hidden += ".XXXXXX";
  const std::string pattern = (directory / hidden).string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = ::mkstemp(name.data());
  if (fd < 0) {
    error = target + ": " + std::strerror(errno);
    return false;
  }
  ::fchmod(fd, createdFileMode());
  ::close(fd);
  target_ = target;
  temporary_ = name.data();
  return true;
}

bool OutputFile::commit(std::string& error) {
  if (temporary_.empty()) {
    error = target_ + ": nothing to write";
    return false;
  }
  if (std::rename(temporary_.c_str(), target_.c_str()) != 0) {
    error = target_ + ": " + std::strerror(errno);
    discard();
    return false;
  }
  temporary_.clear();
  return true;
}

void OutputFile::discard() {
  if (!temporary_.empty()) {
    std::remove(temporary_.c_str());
    temporary_.clear();
  }
}

}  // namespace zukei
