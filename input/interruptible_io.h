// Reads, writes and waits that a stop request (a signal handler setting a flag) always
// ends. A signal that arrives just before a blocking call would be missed until the call
// returned by itself; here every wait goes through ppoll, which lets signals in only while
// it waits, after the flag has been looked at.
#pragma once

#include <csignal>
#include <cstddef>
#include <string>

namespace zukei {

using StopFlag = const volatile std::sig_atomic_t*;

enum class IoResult { Done, Failed, Stopped };

// Waits until fd is ready for events (POLLIN, POLLOUT), *stop is set or timeoutMs has passed
// (-1: no limit); fd -1 just sleeps. Failed sets errno.
IoResult waitForFd(int fd, short events, StopFlag stop, int timeoutMs = -1);

// Appends fd's bytes to out up to its end. More than limit bytes is Failed with EFBIG, and
// only limit bytes are kept. A non-blocking fd is waited for.
IoResult readAll(int fd, size_t limit, StopFlag stop, std::string& out, int& error);

// Writes size bytes; a non-blocking fd that is full is waited for.
IoResult writeAll(int fd, const char* data, size_t size, StopFlag stop, int& error);

}  // namespace zukei
