#include "headless_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

extern char** environ;

namespace zukei::testing {
namespace {

void check(int result, const char* what) {
  if (result != 0) throw std::runtime_error(std::string(what) + " failed");
}

}  // namespace

ZukeiProcess::ZukeiProcess(const std::vector<std::string>& args, const Settings& settings) {
  int input[2], output[2], errors[2];
  check(::pipe2(input, O_CLOEXEC), "pipe");
  check(::pipe2(output, O_CLOEXEC), "pipe");
  check(::pipe2(errors, O_CLOEXEC), "pipe");

  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_adddup2(&files, input[0], STDIN_FILENO);
  if (settings.outputPath.empty()) {
    posix_spawn_file_actions_adddup2(&files, output[1], STDOUT_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, settings.outputPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
  }
  posix_spawn_file_actions_adddup2(&files, errors[1], STDERR_FILENO);

  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults, none;
  sigfillset(&defaults);
  for (const int signal : settings.ignored) sigdelset(&defaults, signal);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  // An ignored signal stays ignored across exec: the child gets it from this process.
  struct sigaction ignore {}, saved[NSIG];
  ignore.sa_handler = SIG_IGN;
  for (const int signal : settings.ignored) sigaction(signal, &ignore, &saved[signal]);

  std::vector<std::string> argv = {ZUKEI_BINARY};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> pointers;
  for (std::string& arg : argv) pointers.push_back(arg.data());
  pointers.push_back(nullptr);
  const int spawned =
      posix_spawn(&pid_, ZUKEI_BINARY, &files, &attributes, pointers.data(), environ);
  for (const int signal : settings.ignored) sigaction(signal, &saved[signal], nullptr);
  posix_spawn_file_actions_destroy(&files);
  posix_spawnattr_destroy(&attributes);
  ::close(input[0]);
  ::close(input[1]);  // the child reads an empty standard input
  ::close(output[1]);
  ::close(errors[1]);
  out_ = output[0];
  err_ = errors[0];
  check(spawned, "posix_spawn");
}

ZukeiProcess::~ZukeiProcess() {
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    wait();
  }
  if (out_ >= 0) ::close(out_);
  if (err_ >= 0) ::close(err_);
}

void ZukeiProcess::signal(int number) const { ::kill(pid_, number); }

void ZukeiProcess::closeOutput() {
  ::close(out_);
  out_ = -1;
}

ProcessEnd ZukeiProcess::wait() {
  ProcessEnd end;
  std::string* texts[] = {&end.out, &end.err};
  int* fds[] = {&out_, &err_};
  for (;;) {
    pollfd watched[2];
    int count = 0;
    int which[2];
    for (int i = 0; i < 2; ++i) {
      if (*fds[i] < 0) continue;
      watched[count] = {*fds[i], POLLIN, 0};
      which[count++] = i;
    }
    if (count == 0) break;
    if (::poll(watched, nfds_t(count), -1) < 0 && errno != EINTR) break;
    for (int k = 0; k < count; ++k) {
      if (watched[k].revents == 0) continue;
      char chunk[1 << 16];
      const ssize_t got = ::read(watched[k].fd, chunk, sizeof chunk);
      if (got > 0) {
        texts[which[k]]->append(chunk, size_t(got));
      } else if (got == 0 || errno != EINTR) {
        ::close(*fds[which[k]]);
        *fds[which[k]] = -1;
      }
    }
  }
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  end.status = WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
  return end;
}

ProcessEnd runZukei(const std::vector<std::string>& args,
                    const ZukeiProcess::Settings& settings) {
  ZukeiProcess process(args, settings);
  return process.wait();
}

}  // namespace zukei::testing
