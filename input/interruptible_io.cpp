#include "interruptible_io.h"

#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

namespace zukei {
namespace {

bool stopped(StopFlag stop) { return stop != nullptr && *stop != 0; }

}  // namespace

IoResult waitForFd(int fd, short events, StopFlag stop, int timeoutMs) {
  sigset_t all, previous;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &previous);
  IoResult result = IoResult::Done;
  int failure = 0;
  if (!stopped(stop)) {
    pollfd watched{fd, events, 0};
    const timespec timeout{timeoutMs / 1000, long(timeoutMs % 1000) * 1000000L};
    // The signals come in only inside ppoll: one that arrived after the look at the flag
    // above is pending and ends the wait at once.
    if (::ppoll(fd >= 0 ? &watched : nullptr, fd >= 0 ? 1 : 0,
                timeoutMs < 0 ? nullptr : &timeout, &previous) < 0 &&
        errno != EINTR) {
      result = IoResult::Failed;
      failure = errno;
    }
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  if (stopped(stop)) return IoResult::Stopped;
  errno = failure;
  return result;
}

IoResult readAll(int fd, size_t limit, StopFlag stop, std::string& out, int& error) {
  char chunk[1 << 16];
  for (;;) {
    // Waiting first matters for a FIFO opened without blocking: until a writer comes, a
    // read would find the end at once, but the wait lasts.
    const IoResult waited = waitForFd(fd, POLLIN, stop);
    if (waited != IoResult::Done) {
      error = errno;
      return waited;
    }
    // One byte past the limit is enough to know the input is too long.
    const size_t wanted = std::min(sizeof chunk, limit - std::min(limit, out.size()) + 1);
    const ssize_t got = ::read(fd, chunk, wanted);
    if (got > 0) {
      if (out.size() + size_t(got) > limit) {
        error = EFBIG;
        return IoResult::Failed;
      }
      out.append(chunk, size_t(got));
      continue;
    }
    if (got == 0) return IoResult::Done;
    if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
    error = errno;
    return IoResult::Failed;
  }
}

IoResult writeAll(int fd, const char* data, size_t size, StopFlag stop, int& error) {
  while (size > 0) {
    if (stopped(stop)) return IoResult::Stopped;
    const ssize_t written = ::write(fd, data, size);
    if (written > 0) {
      data += written;
      size -= size_t(written);
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      const IoResult waited = waitForFd(fd, POLLOUT, stop);
      if (waited == IoResult::Done) continue;
      error = errno;
      return waited;
    }
    error = written == 0 ? EIO : errno;
    return IoResult::Failed;
  }
  return IoResult::Done;
}

}  // namespace zukei
