#include "board_saving.h"

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "png_writer.h"
#include "record_command.h"

extern char** environ;

namespace zukei {
namespace {

// A slow or stuck helper must not freeze the window for long.
constexpr int kHelperTimeoutMs = 2000;
constexpr int kMostAttempts = 100;

bool isFolder(const std::string& path) {
  struct stat info {};
  return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The first line `xdg-user-dir PICTURES` prints; empty if it is missing or fails.
std::string askXdgUserDir() {
  int pipeEnds[2];
  if (::pipe2(pipeEnds, O_CLOEXEC) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  char program[] = "xdg-user-dir";
  char folder[] = "PICTURES";
  char* argv[] = {program, folder, nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, program, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeEnds[1]);
  std::string output;
  if (spawned == 0) {
    pollfd readable{pipeEnds[0], POLLIN, 0};
    char chunk[512];
    bool ended = false;  // the helper closed its output: it is done, or about to be
    while (output.size() < 4096 && ::poll(&readable, 1, kHelperTimeoutMs) > 0) {
      const ssize_t got = ::read(pipeEnds[0], chunk, sizeof chunk);
      if (got <= 0) {
        ended = got == 0;
        break;
      }
      output.append(chunk, size_t(got));
    }
    if (!ended) {
      ::kill(pid, SIGKILL);
      output.clear();
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) output.clear();
  }
  ::close(pipeEnds[0]);
  const size_t end = output.find('\n');
  if (end != std::string::npos) output.resize(end);
  return output;
}

std::string homeFolder() {
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
  if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr)
    return entry->pw_dir;
  return {};
}

}  // namespace

std::string picturesFolder() {
  const std::string pictures = askXdgUserDir();
  if (isFolder(pictures)) return pictures;
  const std::string home = homeFolder();
  return isFolder(home) ? home : std::string();
}

std::string boardFileName(const std::tm& local, int attempt) {
  char name[64];
  std::strftime(name, sizeof name, "zukei-%Y%m%d-%H%M%S", &local);
  std::string file = name;
  if (attempt > 1) file += "-" + std::to_string(attempt);
  return file + ".png";
}

bool saveBoard(const Image& image, const std::string& record, const std::string& folder,
               std::time_t now, std::string& path, std::string& error) {
  if (folder.empty()) {
    error = "no folder to save into (no pictures folder and no home folder)";
    return false;
  }
  std::tm local{};
  localtime_r(&now, &local);
  for (int attempt = 1; attempt <= kMostAttempts; ++attempt) {
    path = folder + "/" + boardFileName(local, attempt);
    // Taking the name first makes sure no picture saved meanwhile is replaced.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) {
      error = path + ": " + std::strerror(errno);
      return false;
    }
    ::close(fd);
    std::vector<PngText> texts;
    if (!record.empty()) texts.push_back({std::string(kRecordPngKeyword), record});
    if (writePng(image, path, error, texts)) return true;
    std::remove(path.c_str());
    return false;
  }
  error = "no free name for the picture in " + folder;
  return false;
}

}  // namespace zukei
