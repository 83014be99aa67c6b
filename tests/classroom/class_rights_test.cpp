// Who may do what, as the broker enforces it: a pupil reads the board and hands in, nothing
// else. Each forbidden step is tried with the pupils' own credentials on a raw connection.
#include <nats/nats.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "class_room_fixture.h"

namespace zukei::testing {
namespace {

// A raw connection with the given user that records a permission refusal.
class RawClient {
 public:
  RawClient(const TestBroker& broker, const ClassCredentials& credentials) {
    natsOptions* options = nullptr;
    natsOptions_Create(&options);
    natsOptions_SetURL(options, broker.url().c_str());
    natsOptions_SetUserInfo(options, credentials.user.c_str(), credentials.password.c_str());
    natsOptions_SetErrorHandler(options, refusal, this);
    status_ = natsConnection_Connect(&connection_, options);
    natsOptions_Destroy(options);
  }
  ~RawClient() {
    natsConnection_Close(connection_);
    natsConnection_Destroy(connection_);
  }
  natsStatus status() const { return status_; }
  natsConnection* connection() const { return connection_; }

  // True once the broker has said no.
  bool refused() {
    natsConnection_Flush(connection_);
    for (int i = 0; i < 200 && !refused_; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return refused_;
  }

 private:
  static void refusal(natsConnection*, natsSubscription*, natsStatus status, void* self) {
    if (status == NATS_NOT_PERMITTED) static_cast<RawClient*>(self)->refused_ = true;
  }
  natsConnection* connection_ = nullptr;
  natsStatus status_ = NATS_ERR;
  std::atomic<bool> refused_{false};
};

TEST_F(ClassRoomTest, APupilCannotPublishToTheBoardNorChangeTheRoom) {
  std::vector<Pupil> pupils;
  pupils.push_back(followRoom(pupilSettings(), room_->room()));
  act("right");
  const std::string room = room_->room(), stream = boardStream(room);
  struct Step {
    const char* what;
    std::function<void(natsConnection*)> run;
  };
  const auto publish = [](std::string subject, std::string data) {
    return [subject, data](natsConnection* c) {
      natsConnection_Publish(c, subject.c_str(), data.data(), int(data.size()));
    };
  };
  const auto subscribe = [](std::string subject) {
    return [subject](natsConnection* c) {
      natsSubscription* sub = nullptr;
      if (natsConnection_SubscribeSync(&sub, c, subject.c_str()) == NATS_OK) {
        natsConnection_Flush(c);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        natsSubscription_Destroy(sub);
      }
    };
  };
  const Step steps[] = {
      {"publish an action to the board", publish(boardSubject(room), "2\nleft")},
      {"publish to another room's board", publish(boardSubject(newRoomId()), "1\nleft")},
      {"delete the room", publish("$JS.API.STREAM.DELETE." + stream, "")},
      {"purge the room", publish("$JS.API.STREAM.PURGE." + stream, "")},
      {"open a room", publish("$JS.API.STREAM.CREATE.ZUKEI_BOARD_" + newRoomId(), "{}")},
      {"list the rooms", publish("$JS.API.STREAM.NAMES", "")},
      {"make a lasting consumer", publish("$JS.API.CONSUMER.DURABLE.CREATE." + stream + ".x", "{}")},
      {"read the hand-ins", subscribe(handInSubject(room))},
      {"read every board", subscribe("zukei.room.*.board")},
      {"read the teacher's replies", subscribe("_ZUKEI_TEACHER.>")},
  };
  for (const Step& step : steps) {
    RawClient pupil(*broker_, broker_->pupil());
    ASSERT_EQ(pupil.status(), NATS_OK);
    step.run(pupil.connection());
    EXPECT_TRUE(pupil.refused()) << step.what;
  }
  act("left");
  // The board took the teacher's two actions, and no other message.
  expectAllEqual(pupils, *teacher_);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(pupils[0].board->digests().size(), 2u);
}

TEST_F(ClassRoomTest, AHandedInBoardShownBySpotlightEqualsThePupils) {
  std::mutex mutex;
  std::vector<HandIn> received;
  std::vector<std::string> refusals;
  std::string error;
  ASSERT_TRUE(room_->receiveHandIns(
      [&](const HandIn& handIn) {
        std::lock_guard lock(mutex);
        received.push_back(handIn);
      },
      [&](const std::string& why) {
        std::lock_guard lock(mutex);
        refusals.push_back(why);
      },
      error))
      << error;
  // The pupil left the board to explore alone: their own record.
  const std::string record = "right right d a 3 move 250 300 press move 260 310 release";
  const std::unique_ptr<BrokerLink> pupil = connectOrFail(pupilSettings());
  ASSERT_TRUE(pupil);
  ASSERT_TRUE(handInBoard(*pupil, room_->room(), "はなこ", record, error)) << error;
  EXPECT_FALSE(handInBoard(*pupil, room_->room(), "", record, error));
  EXPECT_FALSE(handInBoard(*pupil, newRoomId(), "はなこ", record, error));  // no teacher there
  // A hand-in that a faulty or hostile device sends: refused by the teacher's board.
  natsMsg* reply = nullptr;
  natsConnection_RequestString(&reply, pupil->connection(), handInSubject(room_->room()).c_str(),
                               "name\ntouch 1 1", 2000);
  if (reply != nullptr) natsMsg_Destroy(reply);

  std::lock_guard lock(mutex);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].name, "はなこ");
  EXPECT_EQ(refusals.size(), 1u);
  KeyScript pupilRecord, shown;
  ASSERT_TRUE(parseKeyScript(record, "pupil", pupilRecord, error));
  ASSERT_TRUE(checkRecordWords(received[0].record, shown, error)) << error;
  Image onThePupils, onTheBoard;
  HeadlessOutput fullSize;
  fullSize.scale = 2;
  ASSERT_TRUE(renderRecord(pupilRecord, fullSize, onThePupils, error));
  ASSERT_TRUE(renderRecord(shown, fullSize, onTheBoard, error));
  EXPECT_EQ(onTheBoard.rgba, onThePupils.rgba);
}

}  // namespace
}  // namespace zukei::testing
