#include "class_link.h"

#include <nats/nats.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <map>
#include <thread>

#include "room_address.h"

namespace zukei {
namespace {

constexpr int64_t kNanosPerMs = 1'000'000;
constexpr int64_t kDayNanos = int64_t(24) * 3600 * 1000 * kNanosPerMs;
constexpr int64_t kRoomBoardBytes = int64_t(64) << 20;
constexpr int64_t kRoomFollowers = 1000;
constexpr int64_t kDuplicateWindowNanos = int64_t(10) * 60 * 1000 * kNanosPerMs;
constexpr int64_t kHandInWaitMs = 5000;
constexpr const char* kHandInTaken = "taken";
constexpr int64_t kHeartbeatMs = 1000;
constexpr int64_t kJoinMs = 20000;
// Replies to the teacher come under this prefix, which only the teacher may read.
constexpr const char* kTeacherInboxPrefix = "_ZUKEI_TEACHER";

std::string statusText(natsStatus status) {
  const char* last = nats_GetLastError(nullptr);
  return last != nullptr && *last != 0 ? last : natsStatus_GetText(status);
}

// The line a person reads when a connection fails, for the causes that person can act on.
std::string connectFailure(natsStatus status) {
  switch (status) {
    case NATS_CONNECTION_AUTH_FAILED:
    case NATS_NOT_PERMITTED:
      return "the class broker refused the credentials";
    case NATS_NO_SERVER:
    case NATS_TIMEOUT:
      return "the class broker cannot be reached";
    default:
      return "no link to the class broker: " + statusText(status);
  }
}

bool streamMissing(jsErrCode code) { return code == JSStreamNotFoundErr; }

}  // namespace

// The client calls these on a thread of its own, and may still call one after the closed
// callback (a subscription's error queued behind it). So they are given a number, not the
// notes: the closed callback takes the number's notes out of the register, and a later call
// finds nothing and does nothing.
struct BrokerLink::Notes {
  LinkNote note;
  std::atomic<bool> closing{false};
  std::mutex mutex;
  std::map<natsSubscription*, std::function<void()>> watched;

  void say(const std::string& line) const {
    if (!closing && note) note(line);
  }

  // The notes of every connection not yet closed, by the number their callbacks are given.
  static std::mutex registerMutex;
  static std::map<uintptr_t, std::shared_ptr<Notes>> live;
  static uintptr_t lastNumber;

  static void* enroll(const std::shared_ptr<Notes>& notes) {
    std::lock_guard lock(registerMutex);
    live[++lastNumber] = notes;
    return reinterpret_cast<void*>(lastNumber);
  }
  static std::shared_ptr<Notes> find(void* number) {
    std::lock_guard lock(registerMutex);
    const auto found = live.find(reinterpret_cast<uintptr_t>(number));
    return found == live.end() ? nullptr : found->second;
  }
  static void release(void* number) {
    std::lock_guard lock(registerMutex);
    live.erase(reinterpret_cast<uintptr_t>(number));
  }

  static void lost(natsConnection*, void* number) {
    if (const auto notes = find(number))
      notes->say("the link to the class broker is lost; trying again");
  }
  static void back(natsConnection*, void* number) {
    if (const auto notes = find(number)) notes->say("the link to the class broker is back");
  }
  static void error(natsConnection*, natsSubscription* subscription, natsStatus status,
                    void* number) {
    const auto notes = find(number);
    if (notes == nullptr) return;
    if (subscription != nullptr && status == NATS_MISSED_HEARTBEAT) {
      // Told to the subscription's watcher, which finds out why; not a line of its own.
      std::lock_guard lock(notes->mutex);
      const auto found = notes->watched.find(subscription);
      if (found != notes->watched.end()) found->second();
      return;
    }
    if (subscription != nullptr && status == NATS_ERR) return;  // after a missed heartbeat
    if (status == NATS_NOT_PERMITTED)
      notes->say("the class broker refused: not permitted");
    else if (status != NATS_SLOW_CONSUMER)
      notes->say("the class link: " + std::string(natsStatus_GetText(status)));
  }
  static void closed(natsConnection*, void* number) { release(number); }
};

std::mutex BrokerLink::Notes::registerMutex;
std::map<uintptr_t, std::shared_ptr<BrokerLink::Notes>> BrokerLink::Notes::live;
uintptr_t BrokerLink::Notes::lastNumber = 0;

void BrokerLink::watch(natsSubscription* subscription, std::function<void()> onTrouble) {
  std::lock_guard lock(notes_->mutex);
  notes_->watched[subscription] = std::move(onTrouble);
}

void BrokerLink::unwatch(natsSubscription* subscription) {
  std::lock_guard lock(notes_->mutex);
  notes_->watched.erase(subscription);
}

namespace {

// The end of a subscription, told by the client's own thread. It lives on the heap, shared
// by the closer and the callback, because the callback may come after the closer has given
// up waiting.
struct Completion {
  std::mutex mutex;
  std::condition_variable ended;
  bool done = false;
};

void completed(void* closure) {
  auto* completion = static_cast<std::shared_ptr<Completion>*>(closure);
  {
    std::lock_guard lock((*completion)->mutex);
    (*completion)->done = true;
  }
  (*completion)->ended.notify_all();
  delete completion;
}

}  // namespace

void closeSubscription(natsSubscription*& subscription) {
  if (subscription == nullptr) return;
  auto completion = std::make_shared<Completion>();
  auto* closure = new std::shared_ptr<Completion>(completion);
  if (natsSubscription_SetOnCompleteCB(subscription, completed, closure) != NATS_OK) {
    delete closure;
  } else if (natsSubscription_Unsubscribe(subscription) == NATS_OK) {
    // Its last message handler has returned once this comes; after 10 s (a stalled client)
    // the callback still owns the closure and frees it when it comes.
    std::unique_lock lock(completion->mutex);
    completion->ended.wait_for(lock, std::chrono::seconds(10), [&] { return completion->done; });
  }
  // A failed unsubscribe may or may not still call back: the closure, a few bytes, is left
  // to the callback rather than freed under it.
  natsSubscription_Destroy(subscription);
  subscription = nullptr;
}

void stopClassClient() { nats_CloseAndWait(5000); }

LinkSettings LinkSettings::from(const ClassCredentials& credentials) {
  LinkSettings settings;
  settings.servers = credentials.servers;
  settings.user = credentials.user;
  settings.password = credentials.password;
  return settings;
}

std::unique_ptr<BrokerLink> BrokerLink::connect(const LinkSettings& settings,
                                                std::string& error) {
  std::unique_ptr<BrokerLink> link(new BrokerLink(settings));
  natsOptions* options = nullptr;
  if (natsOptions_Create(&options) != NATS_OK) {
    error = "no memory for the class link";
    return nullptr;
  }
  std::vector<const char*> servers;
  for (const std::string& server : link->settings_.servers) servers.push_back(server.c_str());
  link->notes_ = std::make_shared<Notes>();
  link->notes_->note = settings.note;
  void* closure = Notes::enroll(link->notes_);
  natsStatus status = natsOptions_SetServers(options, servers.data(), int(servers.size()));
  if (status == NATS_OK) status = natsOptions_SetNoRandomize(options, true);
  if (status == NATS_OK)
    status = natsOptions_SetUserInfo(options, link->settings_.user.c_str(),
                                     link->settings_.password.c_str());
  if (status == NATS_OK) status = natsOptions_SetTimeout(options, settings.connectTimeoutMs);
  if (status == NATS_OK) status = natsOptions_SetMaxReconnect(options, -1);
  if (status == NATS_OK) status = natsOptions_SetReconnectWait(options, settings.reconnectWaitMs);
  if (status == NATS_OK) status = natsOptions_SetReconnectJitter(options, 50, 50);
  if (status == NATS_OK) status = natsOptions_SetPingInterval(options, settings.pingIntervalMs);
  if (status == NATS_OK) status = natsOptions_SetMaxPingsOut(options, 2);
  if (status == NATS_OK) status = natsOptions_SetReconnectBufSize(options, 8 << 20);
  if (status == NATS_OK) status = natsOptions_SetDisconnectedCB(options, Notes::lost, closure);
  if (status == NATS_OK) status = natsOptions_SetReconnectedCB(options, Notes::back, closure);
  if (status == NATS_OK) status = natsOptions_SetErrorHandler(options, Notes::error, closure);
  if (status == NATS_OK) status = natsOptions_SetClosedCB(options, Notes::closed, closure);
  // The broker lets its teacher user read replies only under this prefix
  // (class/authorization.conf).
  if (status == NATS_OK && settings.user == "teacher")
    status = natsOptions_SetCustomInboxPrefix(options, kTeacherInboxPrefix);
  if (status == NATS_OK) status = natsConnection_Connect(&link->connection_, options);
  natsOptions_Destroy(options);
  if (status != NATS_OK) {
    // No connection was made, so no callback will come.
    Notes::release(closure);
    link->connection_ = nullptr;
    error = connectFailure(status);
    return nullptr;
  }
  jsOptions jsOptions;
  jsOptions_Init(&jsOptions);
  jsOptions.Wait = 3000;
  if (natsConnection_JetStream(&link->jetStream_, link->connection_, &jsOptions) != NATS_OK) {
    error = "the class broker has no stored streams (JetStream)";
    return nullptr;
  }
  return link;
}

BrokerLink::~BrokerLink() {
  if (notes_ != nullptr) notes_->closing = true;  // closing is no loss to tell of
  if (jetStream_ != nullptr) jsCtx_Destroy(jetStream_);
  if (connection_ != nullptr) {
    natsConnection_Close(connection_);
    natsConnection_Destroy(connection_);
  }
}

TeacherRoom::~TeacherRoom() { closeSubscription(handIns_); }

bool TeacherRoom::open(int replicas, std::string& error) {
  const std::string name = boardStream(room_), subject = boardSubject(room_);
  jsStreamConfig config;
  jsStreamConfig_Init(&config);
  config.Name = name.c_str();
  const char* subjects[] = {subject.c_str()};
  config.Subjects = subjects;
  config.SubjectsLen = 1;
  config.Storage = js_FileStorage;
  config.MaxAge = kDayNanos;
  config.MaxBytes = kRoomBoardBytes;
  config.MaxMsgSize = int32_t(kMaxActionBytes + 64);
  config.MaxConsumers = kRoomFollowers;
  config.Discard = js_DiscardNew;
  config.Replicas = replicas;
  config.Duplicates = kDuplicateWindowNanos;
  jsStreamInfo* info = nullptr;
  jsErrCode code = jsErrCode(0);
  const natsStatus status = js_AddStream(&info, link_.jetStream(), &config, nullptr, &code);
  if (info != nullptr) jsStreamInfo_Destroy(info);
  if (status != NATS_OK) {
    error = "the class broker did not open the room: " + statusText(status);
    return false;
  }
  return true;
}

bool TeacherRoom::close(std::string& error) {
  jsErrCode code = jsErrCode(0);
  const natsStatus status =
      js_DeleteStream(link_.jetStream(), boardStream(room_).c_str(), nullptr, &code);
  if (status != NATS_OK && !streamMissing(code)) {
    error = "the class room was not closed: " + statusText(status);
    return false;
  }
  return true;
}

bool TeacherRoom::publish(uint64_t number, const std::string& words, std::string& error,
                          int64_t retryMs) {
  const std::string payload = encodeAction(number, words);
  const std::string subject = boardSubject(room_);
  const std::string id = room_ + "-" + std::to_string(number);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(retryMs);
  for (;;) {
    jsPubOptions options;
    jsPubOptions_Init(&options);
    options.MsgId = id.c_str();
    options.MaxWait = 2000;
    jsPubAck* ack = nullptr;
    jsErrCode code = jsErrCode(0);
    const natsStatus status = js_Publish(&ack, link_.jetStream(), subject.c_str(),
                                         payload.data(), int(payload.size()), &options, &code);
    if (ack != nullptr) jsPubAck_Destroy(ack);
    if (status == NATS_OK) return true;
    if (streamMissing(code) || status == NATS_NOT_PERMITTED ||
        std::chrono::steady_clock::now() >= deadline) {
      error = "the action did not reach the class broker: " + statusText(status);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

void TeacherRoom::handInArrived(natsConnection* connection, natsSubscription*,
                                natsMsg* message, void* closure) {
  auto* self = static_cast<TeacherRoom*>(closure);
  HandIn handIn;
  std::string why;
  const std::string_view payload(natsMsg_GetData(message),
                                 size_t(natsMsg_GetDataLength(message)));
  const bool taken = decodeHandIn(payload, handIn, why);
  if (taken) self->onHandIn_(handIn);
  else if (self->onRefused_) self->onRefused_("a hand-in was refused: " + why);
  // The pupil's device waits for this answer to know that its board arrived.
  if (const char* reply = natsMsg_GetReply(message); reply != nullptr && *reply != 0)
    natsConnection_PublishString(connection, reply, taken ? kHandInTaken : "refused");
  natsMsg_Destroy(message);
}

bool TeacherRoom::receiveHandIns(std::function<void(const HandIn&)> onHandIn,
                                 std::function<void(const std::string&)> onRefused,
                                 std::string& error) {
  onHandIn_ = std::move(onHandIn);
  onRefused_ = std::move(onRefused);
  natsStatus status = natsConnection_Subscribe(&handIns_, link_.connection(),
                                               handInSubject(room_).c_str(), handInArrived, this);
  if (status == NATS_OK) status = natsConnection_Flush(link_.connection());
  if (status != NATS_OK) {
    error = "cannot take hand-ins: " + statusText(status);
    return false;
  }
  return true;
}

BoardFollower::~BoardFollower() { stop(); }

void BoardFollower::stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  trouble_.notify_all();
  if (watcher_.joinable()) watcher_.join();
  if (subscription_ != nullptr) link_.unwatch(subscription_);
  closeSubscription(subscription_);
}

// Heartbeats missed: the link is down (the client gets it back by itself) or the room's
// record is gone. Only the second ends the following; a broker that has just started may
// not know its streams yet, so the room counts as gone when it is missing twice, a second
// apart.
void BoardFollower::watchRoom() {
  const std::string stream = boardStream(room_);
  const auto missing = [&] {
    jsStreamInfo* info = nullptr;
    jsErrCode code = jsErrCode(0);
    const natsStatus status =
        js_GetStreamInfo(&info, link_.jetStream(), stream.c_str(), nullptr, &code);
    if (info != nullptr) jsStreamInfo_Destroy(info);
    return status != NATS_OK && streamMissing(code);
  };
  for (int misses = 0;;) {
    {
      std::unique_lock lock(mutex_);
      if (misses == 0) {
        trouble_.wait(lock, [this] { return troubled_ || stopping_; });
      } else {
        trouble_.wait_for(lock, std::chrono::seconds(1), [this] { return stopping_; });
      }
      if (stopping_) return;
      troubled_ = false;
    }
    misses = missing() ? misses + 1 : 0;
    if (misses == 2) {
      if (onGone_) onGone_("the class room does not exist (any more)");
      return;
    }
  }
}

void BoardFollower::arrived(natsConnection*, natsSubscription*, natsMsg* message,
                            void* closure) {
  static_cast<BoardFollower*>(closure)->onMessage_(
      std::string_view(natsMsg_GetData(message), size_t(natsMsg_GetDataLength(message))));
  natsMsg_Destroy(message);
}

bool BoardFollower::start(OnMessage onMessage, std::string& error, LinkNote onGone) {
  onMessage_ = std::move(onMessage);
  onGone_ = std::move(onGone);
  const std::string stream = boardStream(room_);
  jsSubOptions options;
  jsSubOptions_Init(&options);
  options.Stream = stream.c_str();
  options.Ordered = true;
  options.Config.DeliverPolicy = js_DeliverAll;
  options.Config.Heartbeat = kHeartbeatMs * kNanosPerMs;
  // A busy broker (a cluster placing the room's consumers) may take its time to answer:
  // a device that joins then tries again for a while before it gives up.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kJoinMs);
  jsErrCode code = jsErrCode(0);
  natsStatus status;
  do {
    code = jsErrCode(0);
    status = js_Subscribe(&subscription_, link_.jetStream(), boardSubject(room_).c_str(),
                          arrived, this, nullptr, &options, &code);
  } while (status == NATS_TIMEOUT && std::chrono::steady_clock::now() < deadline);
  if (status != NATS_OK) {
    subscription_ = nullptr;
    error = streamMissing(code) ? "the class room does not exist (any more)"
                                : "cannot follow the class room: " + statusText(status);
    return false;
  }
  link_.watch(subscription_, [this] {
    {
      std::lock_guard lock(mutex_);
      troubled_ = true;
    }
    trouble_.notify_all();
  });
  watcher_ = std::thread([this] { watchRoom(); });
  return true;
}

bool handInBoard(BrokerLink& link, const std::string& room, const std::string& name,
                 const std::string& record, std::string& error) {
  if (!validHandInName(name)) {
    error = "a name is 1 to 60 bytes of printable text, without a \\";
    return false;
  }
  const std::string payload = encodeHandIn(name, record);
  HandIn check;
  if (!decodeHandIn(payload, check, error)) return false;
  natsMsg* reply = nullptr;
  const natsStatus status =
      natsConnection_Request(&reply, link.connection(), handInSubject(room).c_str(),
                             payload.data(), int(payload.size()), kHandInWaitMs);
  bool taken = false;
  if (reply != nullptr) {
    taken = std::string_view(natsMsg_GetData(reply), size_t(natsMsg_GetDataLength(reply))) ==
            kHandInTaken;
    natsMsg_Destroy(reply);
  }
  if (status == NATS_OK && taken) return true;
  if (status == NATS_NO_RESPONDERS || status == NATS_TIMEOUT)
    error = "the teacher's board is not taking hand-ins in this room";
  else if (status == NATS_OK)
    error = "the teacher's board refused the hand-in";
  else
    error = "the board was not handed in: " + statusText(status);
  return false;
}

}  // namespace zukei
