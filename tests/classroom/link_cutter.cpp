#include "link_cutter.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace zukei::testing {
namespace {

sockaddr_in loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(uint16_t(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

}  // namespace

LinkCutter::LinkCutter(int brokerPort) : brokerPort_(brokerPort) {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int yes = 1;
  ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address = loopback(0);
  socklen_t size = sizeof address;
  if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
      ::listen(listener_, 64) != 0 ||
      ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
    throw std::runtime_error("the link cutter cannot listen");
  port_ = ntohs(address.sin_port);
  server_ = std::thread([this] { serve(); });
}

LinkCutter::~LinkCutter() {
  ending_ = true;
  cut();
  server_.join();
  for (std::thread& relay : relays_) relay.join();
  ::close(listener_);
}

void LinkCutter::serve() {
  while (!ending_) {
    pollfd wait{listener_, POLLIN, 0};
    if (::poll(&wait, 1, 50) <= 0) continue;
    const int device = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (device < 0) continue;
    if (!open_) {  // the link is down: the device finds nobody there
      ::close(device);
      continue;
    }
    const int broker = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in address = loopback(brokerPort_);
    if (::connect(broker, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
      ::close(device);
      ::close(broker);
      continue;
    }
    std::lock_guard lock(mutex_);
    sockets_.push_back(device);
    sockets_.push_back(broker);
    relays_.emplace_back([this, device, broker] { relay(device, broker); });
  }
}

void LinkCutter::relay(int device, int broker) {
  char buffer[16384];
  pollfd ends[2] = {{device, POLLIN, 0}, {broker, POLLIN, 0}};
  while (open_ && !ending_) {
    if (::poll(ends, 2, 50) <= 0) continue;
    bool done = false;
    for (int i = 0; i < 2 && !done; ++i) {
      if ((ends[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
      const ssize_t n = ::read(ends[i].fd, buffer, sizeof buffer);
      if (n <= 0) done = true;
      for (ssize_t sent = 0; !done && sent < n;) {
        const ssize_t wrote = ::write(ends[1 - i].fd, buffer + sent, size_t(n - sent));
        if (wrote <= 0) done = true;
        else sent += wrote;
      }
    }
    if (done) break;
  }
  ::shutdown(device, SHUT_RDWR);
  ::shutdown(broker, SHUT_RDWR);
}

void LinkCutter::cut() {
  open_ = false;
  std::vector<std::thread> finished;
  {
    std::lock_guard lock(mutex_);
    for (const int fd : sockets_) ::shutdown(fd, SHUT_RDWR);
    finished.swap(relays_);
  }
  for (std::thread& relay : finished) relay.join();
  std::lock_guard lock(mutex_);
  for (const int fd : sockets_) ::close(fd);
  sockets_.clear();
}

void LinkCutter::restore() { open_ = true; }

}  // namespace zukei::testing
