#include "pictures_folder.h"

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>

#include "printable_text.h"

extern char** environ;

namespace zukei {
namespace {

// A folder's name is at most this long (PATH_MAX); a longer first line is no folder.
constexpr size_t kLongestAnswer = 4096;
// How long a wait for the helper sleeps between looks at its exit.
constexpr int kExitPollMs = 5;

bool isFolder(const std::string& path) {
  struct stat info {};
  return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// "2 s", or "300 ms" for a bound that is no whole number of seconds.
std::string durationText(std::chrono::milliseconds duration) {
  const long ms = long(duration.count());
  return ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
}

}  // namespace

PicturesFolderLookup::PicturesFolderLookup(std::chrono::milliseconds limit)
    : deadline_(std::chrono::steady_clock::now() + limit), limit_(limit) {
  int pipeEnds[2];
  if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) {
    finish();
    return;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  // A process group of its own, so that ending it ends what it started (a shell's sleep).
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  char program[] = "xdg-user-dir";
  char which[] = "PICTURES";
  char* argv[] = {program, which, nullptr};
  const int spawned = posix_spawnp(&pid_, program, &actions, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeEnds[1]);
  output_ = pipeEnds[0];
  if (spawned != 0) {  // not installed: no fault, the home folder is the place
    pid_ = -1;
    finish();
  }
}

PicturesFolderLookup::~PicturesFolderLookup() {
  endHelper();
  if (output_ >= 0) ::close(output_);
}

void PicturesFolderLookup::readOutput() {
  char chunk[512];
  for (;;) {
    const ssize_t got = ::read(output_, chunk, sizeof chunk);
    if (got > 0) {
      // Only the first line matters; the rest is read and dropped so the helper never
      // blocks on a full pipe.
      const bool lineDone = answer_.find('\n') != std::string::npos;
      if (!lineDone) answer_.append(chunk, size_t(got));
      if (answer_.size() > kLongestAnswer && answer_.find('\n') == std::string::npos) {
        tooLong_ = true;
        answer_.clear();
      }
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    if (got == 0) {  // the helper closed its output
      ::close(output_);
      output_ = -1;
    }
    return;  // EAGAIN: nothing more for now
  }
}

bool PicturesFolderLookup::advance(int waitMs) {
  using namespace std::chrono;
  const auto until = std::min(deadline_, steady_clock::now() + milliseconds(std::max(0, waitMs)));
  while (!done_) {
    if (output_ >= 0) readOutput();
    if (tooLong_) {
      endHelper();
      trouble_ = "xdg-user-dir's answer is too long to be a folder";
      finish();
      break;
    }
    reap();
    // Done once it has ended and said all it had to say, or a whole first line: what it
    // started may keep its output open.
    const bool lineDone = answer_.find('\n') != std::string::npos;
    if (exited_ && (output_ < 0 || lineDone)) {
      finish();
      break;
    }
    const auto now = steady_clock::now();
    if (now >= deadline_) {
      endHelper();
      const char* what = output_ < 0 || lineDone ? "did not end" : "gave no answer";
      trouble_ = std::string("xdg-user-dir ") + what + " within " + durationText(limit_);
      answer_.clear();
      finish();
      break;
    }
    if (now >= until) return false;
    // Sleeps until the helper says more or a little while has passed, for its exit.
    const long leftMs = duration_cast<milliseconds>(until - now).count();
    const int napMs = int(std::clamp<long>(leftMs, 1, kExitPollMs));
    pollfd readable{output_, POLLIN, 0};
    if (output_ >= 0) {
      ::poll(&readable, 1, napMs);
    } else {
      ::usleep(useconds_t(napMs) * 1000);
    }
  }
  return true;
}

void PicturesFolderLookup::reap() {
  if (exited_ || pid_ <= 0) return;
  pid_t ended;
  while ((ended = ::waitpid(pid_, &status_, WNOHANG)) < 0 && errno == EINTR) {
  }
  if (ended == pid_ || ended < 0) {
    exited_ = true;
    pid_ = -1;
  }
}

void PicturesFolderLookup::endHelper() {
  if (pid_ <= 0) return;
  ::kill(-pid_, SIGKILL);
  ::kill(pid_, SIGKILL);
  while (::waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
}

void PicturesFolderLookup::finish() {
  done_ = true;
  if (output_ >= 0) {
    ::close(output_);
    output_ = -1;
  }
  std::string answer = answer_.substr(0, answer_.find('\n'));
  if (trouble_.empty() && exited_) {
    if (WIFSIGNALED(status_)) {
      trouble_ = "xdg-user-dir was ended by signal " + std::to_string(WTERMSIG(status_));
    } else if (WIFEXITED(status_) && WEXITSTATUS(status_) == 0 &&
               answer.find('\0') != std::string::npos) {
      trouble_ = "xdg-user-dir's answer holds a NUL byte: \"" + printableText(answer) + "\"";
    }
  }
  const bool answered =
      exited_ && trouble_.empty() && WIFEXITED(status_) && WEXITSTATUS(status_) == 0;
  if (answered && isFolder(answer)) {
    folder_ = answer;
    return;
  }
  folder_ = homeFolder();
}

std::string picturesFolder() {
  PicturesFolderLookup lookup;
  while (!lookup.advance(int(PicturesFolderLookup::kLimit.count()))) {
  }
  return lookup.folder();
}

std::string homeFolder() {
  std::string home;
  if (const char* variable = std::getenv("HOME"); variable != nullptr && *variable != '\0') {
    home = variable;
  } else if (const passwd* entry = ::getpwuid(::getuid());
             entry != nullptr && entry->pw_dir != nullptr) {
    home = entry->pw_dir;
  }
  return isFolder(home) ? home : std::string();
}

}  // namespace zukei
