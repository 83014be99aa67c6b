#include "room_address.h"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <stdexcept>

namespace zukei {
namespace {

constexpr size_t kRoomBytes = 16;
constexpr char kHex[] = "0123456789abcdef";

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
         c == '-' || c == '_' || c == '.' || c == '~' || c == ':' || c == '/';
}

std::string percentEncode(std::string_view text) {
  std::string out;
  for (const unsigned char c : text) {
    if (unreserved(c)) {
      out += char(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

bool percentDecode(std::string_view text, std::string& out) {
  out.clear();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    if (i + 2 >= text.size()) return false;
    const int high = hexValue(text[i + 1]), low = hexValue(text[i + 2]);
    if (high < 0 || low < 0) return false;
    out += char(high * 16 + low);
    i += 2;
  }
  return true;
}

}  // namespace

std::string newRoomId() {
  std::array<unsigned char, kRoomBytes> bytes{};
  size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = getrandom(bytes.data() + got, bytes.size() - got, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("no secure random numbers for a room's address");
    }
    got += size_t(n);
  }
  std::string id;
  for (const unsigned char b : bytes) {
    id += kHex[b >> 4];
    id += kHex[b & 15];
  }
  return id;
}

bool validRoomId(std::string_view id) {
  if (id.size() != kRoomBytes * 2) return false;
  for (const char c : id)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

std::string boardSubject(std::string_view room) {
  return "zukei.room." + std::string(room) + ".board";
}
std::string handInSubject(std::string_view room) {
  return "zukei.room." + std::string(room) + ".handin";
}
std::string boardStream(std::string_view room) { return "ZUKEI_BOARD_" + std::string(room); }

std::string formatJoinAddress(const JoinAddress& address) {
  return address.page + "#room=" + percentEncode(address.room) +
         "&ws=" + percentEncode(address.websocket) + "&user=" + percentEncode(address.user) +
         "&password=" + percentEncode(address.password);
}

std::string formatTeachAddress(const std::string& page, const std::string& websocket,
                               const std::string& user, const std::string& password,
                               const std::string& pupilPassword) {
  return page + "#teach=1&ws=" + percentEncode(websocket) + "&user=" + percentEncode(user) +
         "&password=" + percentEncode(password) +
         "&pupil-password=" + percentEncode(pupilPassword);
}

bool parseJoinAddress(std::string_view text, JoinAddress& address, std::string& error) {
  JoinAddress parsed;
  const size_t hash = text.find('#');
  if (hash == std::string_view::npos) {
    error = "a join address has a # and the room after it";
    return false;
  }
  parsed.page = std::string(text.substr(0, hash));
  std::string_view rest = text.substr(hash + 1);
  while (!rest.empty()) {
    const size_t amp = rest.find('&');
    const std::string_view field = rest.substr(0, amp);
    rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
    const size_t eq = field.find('=');
    if (eq == std::string_view::npos) continue;
    const std::string_view key = field.substr(0, eq);
    std::string value;
    if (!percentDecode(field.substr(eq + 1), value)) {
      error = "a join address with a broken %-escape";
      return false;
    }
    if (key == "room") parsed.room = value;
    else if (key == "ws") parsed.websocket = value;
    else if (key == "user") parsed.user = value;
    else if (key == "password") parsed.password = value;
  }
  if (!validRoomId(parsed.room)) {
    error = "the join address names no valid room";
    return false;
  }
  if (parsed.websocket.rfind("ws://", 0) != 0 && parsed.websocket.rfind("wss://", 0) != 0) {
    error = "the join address names no broker (ws:// or wss://)";
    return false;
  }
  address = std::move(parsed);
  return true;
}

}  // namespace zukei
