// A class room's address: a random 128-bit id, the broker's subjects and streams named
// from it, and the join address a pupil's page opens (the page, the broker's WebSocket,
// the room and the pupils' credentials, in the address's fragment, which a browser never
// sends to the web server).
#pragma once

#include <string>
#include <string_view>

namespace zukei {

// 32 lower-case hexadecimal digits: 128 bits from the system's secure random source.
std::string newRoomId();
bool validRoomId(std::string_view id);

std::string boardSubject(std::string_view room);   // zukei.room.ROOM.board
std::string handInSubject(std::string_view room);  // zukei.room.ROOM.handin
std::string boardStream(std::string_view room);    // ZUKEI_BOARD_ROOM

struct JoinAddress {
  std::string page;       // the follower page, e.g. https://school.example/zukei/index.html
  std::string room;
  std::string websocket;  // the broker's WebSocket, e.g. wss://school.example:8443
  std::string user;       // the pupils' user and password
  std::string password;

  bool operator==(const JoinAddress&) const = default;
};

// PAGE#room=ROOM&ws=WEBSOCKET&user=USER&password=PASSWORD, each value percent-encoded.
std::string formatJoinAddress(const JoinAddress& address);
// The teaching page's address: PAGE#teach=1&ws=WEBSOCKET&user=USER&password=PASSWORD&
// pupil-password=PUPILS, each value percent-encoded: the teacher's own device opens it, and
// its 配信 makes a room and shows the room's join address. The passwords are in the
// fragment, which a browser never sends to the web server.
std::string formatTeachAddress(const std::string& page, const std::string& websocket,
                               const std::string& user, const std::string& password,
                               const std::string& pupilPassword);
// Reads an address formatJoinAddress writes; refuses one without a valid room or a WebSocket.
bool parseJoinAddress(std::string_view text, JoinAddress& address, std::string& error);

}  // namespace zukei
