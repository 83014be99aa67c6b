// The class link on the broker (the NATS C client): a connection with the teacher's or a
// pupil's credentials, the teacher's board published action by action into its room's
// stream, a follower that reads a room's board from its start and then as it goes, and the
// pupils' hand-ins. Messages arrive on the client's threads; every callback of one
// subscription runs on one thread, one message at a time.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "class_credentials.h"
#include "class_messages.h"

struct __natsConnection;
struct __jsCtx;
struct __natsSubscription;
struct __natsMsg;

namespace zukei {

// Stops the client's own threads and waits (up to 5 s) for them to end; called when the
// process is done with every link, so that none of them runs while the process exits.
void stopClassClient();

// Ends an asynchronous subscription and waits until its message handler can no longer
// run, so that what the handler uses may go.
void closeSubscription(__natsSubscription*& subscription);

// One line for the one who looks at the device: what happened to the link.
using LinkNote = std::function<void(const std::string& line)>;

struct LinkSettings {
  std::vector<std::string> servers;  // nats://host:port, tried in this order
  std::string user;
  std::string password;
  // Long enough for a class joining at once: the broker checks each password with bcrypt,
  // about a tenth of a second of its time each, one after another (a page waits as long).
  int64_t connectTimeoutMs = 20000;
  int64_t reconnectWaitMs = 250;
  int64_t pingIntervalMs = 2000;
  LinkNote note;  // lost, back again, refused; may be empty

  static LinkSettings from(const ClassCredentials& credentials);
};

class BrokerLink {
 public:
  // Connects, or gives null with one clear line in error: the broker cannot be reached, or
  // it refused the credentials.
  static std::unique_ptr<BrokerLink> connect(const LinkSettings& settings, std::string& error);
  ~BrokerLink();
  BrokerLink(const BrokerLink&) = delete;
  BrokerLink& operator=(const BrokerLink&) = delete;

  __natsConnection* connection() const { return connection_; }
  // While watched, trouble with the subscription (its heartbeats missed) calls onTrouble on
  // the client's thread; it must return at once.
  void watch(__natsSubscription* subscription, std::function<void()> onTrouble);
  void unwatch(__natsSubscription* subscription);
  __jsCtx* jetStream() const { return jetStream_; }
  const LinkSettings& settings() const { return settings_; }

 private:
  struct Notes;  // what the client's callbacks use, kept while the connection is open
  explicit BrokerLink(LinkSettings settings) : settings_(std::move(settings)) {}

  LinkSettings settings_;
  std::shared_ptr<Notes> notes_;
  __natsConnection* connection_ = nullptr;
  __jsCtx* jetStream_ = nullptr;
};

// The teacher's side of a room.
class TeacherRoom {
 public:
  TeacherRoom(BrokerLink& link, std::string room) : link_(link), room_(std::move(room)) {}
  ~TeacherRoom();

  // Makes the room's stream (nothing kept past a day), replicas times in a cluster.
  bool open(int replicas, std::string& error);
  // Ends the room: its record is deleted, and its followers are told it is gone.
  bool close(std::string& error);
  // Publishes action number (1, 2, ...) and waits until the broker has stored it; while the
  // link is down it tries again for up to retryMs (an action is stored once however often
  // it is sent).
  bool publish(uint64_t number, const std::string& words, std::string& error,
               int64_t retryMs = 30000);
  // Takes the hand-ins from now on: each valid one to onHandIn and answered as taken, each
  // refused message's reason to onRefused.
  bool receiveHandIns(std::function<void(const HandIn&)> onHandIn,
                      std::function<void(const std::string&)> onRefused, std::string& error);
  const std::string& room() const { return room_; }

 private:
  static void handInArrived(__natsConnection*, __natsSubscription*, __natsMsg*, void*);
  BrokerLink& link_;
  std::string room_;
  __natsSubscription* handIns_ = nullptr;
  std::function<void(const HandIn&)> onHandIn_;
  std::function<void(const std::string&)> onRefused_;
};

// A pupil's device following a room's board: every message of the room from its start, in
// the stream's order, to onMessage (which checks it: it came from the network).
class BoardFollower {
 public:
  using OnMessage = std::function<void(std::string_view payload)>;
  BoardFollower(BrokerLink& link, std::string room) : link_(link), room_(std::move(room)) {}
  ~BoardFollower();

  // Starts following; false with one clear line when the room does not exist (any more) or
  // the broker refuses. When the room goes away while it is followed (the teacher closed
  // it), onGone gets that line once and the following ends.
  bool start(OnMessage onMessage, std::string& error, LinkNote onGone = {});
  void stop();

 private:
  static void arrived(__natsConnection*, __natsSubscription*, __natsMsg*, void*);
  void watchRoom();
  BrokerLink& link_;
  std::string room_;
  __natsSubscription* subscription_ = nullptr;
  OnMessage onMessage_;
  LinkNote onGone_;
  std::mutex mutex_;
  std::condition_variable trouble_;
  bool troubled_ = false;
  bool stopping_ = false;
  std::thread watcher_;
};

// A pupil's 提出: the record under a name, to the teacher's board of the room; true once
// the teacher's board has taken it.
bool handInBoard(BrokerLink& link, const std::string& room, const std::string& name,
                 const std::string& record, std::string& error);

}  // namespace zukei
