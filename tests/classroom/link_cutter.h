// A TCP relay on loopback between a device and its broker, whose link a test can cut (every
// connection closed, new ones refused) and restore, as a school's Wi-Fi drops a tablet.
#pragma once

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace zukei::testing {

class LinkCutter {
 public:
  explicit LinkCutter(int brokerPort);
  ~LinkCutter();
  LinkCutter(const LinkCutter&) = delete;
  LinkCutter& operator=(const LinkCutter&) = delete;

  int port() const { return port_; }
  void cut();
  void restore();

 private:
  void serve();
  void relay(int device, int broker);

  int brokerPort_;
  int port_ = 0;
  int listener_ = -1;
  std::atomic<bool> open_{true};
  std::atomic<bool> ending_{false};
  std::mutex mutex_;
  std::vector<int> sockets_;
  std::vector<std::thread> relays_;
  std::thread server_;
};

}  // namespace zukei::testing
