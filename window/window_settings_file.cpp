/*
 * Keeps the key bar's place in a text file of name=value lines. Loading and saving both read it
 * through readLines and recognise the setting with valueOf. Saving puts the lines that don't set
 * it first and the new setting last, then writes a temporary file, flushes it and renames it over
 * the target. An empty path from settingsFilePath loads as Auto and makes saving fail with a
 * message.
 */
#include "window_settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <vector>

namespace zukei {
namespace {

constexpr std::string_view kPlaceSetting = "key-bar-side";
// A settings file is a few lines; anything much larger is not ours to read.
constexpr std::uintmax_t kLargestFile = 64 * 1024;

std::string_view trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// The file's lines, or none when it is missing, not a plain file, too large or unreadable.
std::vector<std::string> readLines(const std::string& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return {};
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error || size > kLargestFile) return {};
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // The loop also ends on a read error, and then the lines read so far are dropped rather than
  // passed off as the whole file.
  if (in.bad()) return {};
  return lines;
}

// The value of "name=value" when the line sets name.
bool valueOf(std::string_view line, std::string_view name, std::string_view& value) {
  // Splits at the first equals sign, so "a = b=c" sets a to "b=c".
  const size_t equals = line.find('=');
  if (equals == std::string_view::npos || trimmed(line.substr(0, equals)) != name) return false;
  value = trimmed(line.substr(equals + 1));
  return true;
}

bool writeAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t written = ::write(fd, text.data() + done, text.size() - done);
    // A signal before any byte was written is no failure; a short write moves done on and the loop
    // sends the rest.
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    done += size_t(written);
  }
  return true;
}

// Reads errno, so it must run before another call can change it.
std::string reason(const std::string& what) { return what + ": " + std::strerror(errno); }

}  // namespace

std::string settingsFilePath() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::filesystem::path folder;
  // A relative XDG_CONFIG_HOME is passed over for HOME.
  if (config && config[0] == '/') {
    folder = config;
  } else if (const char* home = std::getenv("HOME"); home && home[0] != '\0') {
    folder = std::filesystem::path(home) / ".config";
  } else {
    return {};
  }
  return (folder / "zukei" / "settings.conf").string();
}

KeyBarPlace loadKeyBarPlace(const std::string& path) {
  if (path.empty()) return KeyBarPlace::Auto;
  KeyBarPlace place = KeyBarPlace::Auto;
  for (const std::string& line : readLines(path)) {
    std::string_view value;
    // When several lines set the place, the last one wins.
    if (valueOf(line, kPlaceSetting, value)) place = keyBarPlaceNamed(value);
  }
  return place;
}

bool saveKeyBarPlace(const std::string& path, KeyBarPlace place, std::string& error) {
  if (path.empty()) {
    error = "no config folder (neither XDG_CONFIG_HOME nor HOME is set)";
    return false;
  }
  std::string text;
  for (const std::string& line : readLines(path)) {
    std::string_view value;
    // Drops each earlier setting of the place, so the new text holds just the one added below.
    if (!valueOf(line, kPlaceSetting, value)) text += line + "\n";
  }
  text += std::string(kPlaceSetting) + "=" + std::string(keyBarPlaceName(place)) + "\n";

  const std::filesystem::path target(path);
  std::error_code made;
  std::filesystem::create_directories(target.parent_path(), made);
  if (made) {
    error = target.parent_path().string() + ": " + made.message();
    return false;
  }
  // The new file beside the old one, so that the rename replaces it in one step.
  std::string temporary = path + ".XXXXXX";
  // Replaces the X's in temporary with the name it created, which the later steps use.
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) {
    error = reason(temporary);
    return false;
  }
  // mkstemp makes the file private to its owner, hence the fchmod. The chain stops at the first
  // failure, leaving errno for reason; the flush comes before the rename so that the new name
  // never stands for unwritten data.
  bool done = ::fchmod(fd, 0644) == 0 && writeAll(fd, text) && ::fsync(fd) == 0;
  if (!done) error = reason(temporary);
  // Closes in either case, but an earlier error keeps its message.
  if (::close(fd) != 0 && done) {
    done = false;
    error = reason(temporary);
  }
  if (done && ::rename(temporary.c_str(), path.c_str()) != 0) {
    done = false;
    error = reason(path);
  }
  if (!done) {
    ::unlink(temporary.c_str());
    return false;
  }
  // The rename itself reaches the disk with the folder.
  if (const int folder = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY); folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
  return true;
}

}  // namespace zukei
