// Key scripts: the keyboard and mouse of a headless run, as a text of tokens.
//
//   right left up down   the arrow keys (codes 28, 29, 30, 31)
//   space hash           the keys " " and "#"
//   none                 one poll that finds no key pending
//   a single character   that key, for any printable ASCII character 0x21..0x7E
//   move X Y             the pointer moves to (X, Y): whole numbers -32768..32767
//   press release        the left mouse button goes down / up
//   touch X Y            a finger goes down at (X, Y) of the screen: on a key bar button
//                        that button's key, elsewhere the pen
//   lift                 the finger goes up
//
// Tokens are separated by white space; a "#" at the start of a line or after white space
// begins a comment that runs to the end of the line. A UTF-8 byte-order mark is skipped.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zukei {

struct ScriptToken {
  enum class Kind { Key, None, Move, Press, Release, Touch, Lift };
  Kind kind = Kind::None;
  std::string key;        // Key: its one-character text
  int32_t x = 0, y = 0;   // Move: the pointer's new place; Touch: where the finger lands
  int line = 0;           // where the token starts, from 1

  bool isKey() const { return kind == Kind::Key; }
  bool isMouse() const {
    return kind == Kind::Move || kind == Kind::Press || kind == Kind::Release;
  }
  bool isTouch() const { return kind == Kind::Touch || kind == Kind::Lift; }
};

using KeyScript = std::vector<ScriptToken>;

// The pointer's range: PfMOUSE1 reports 16-bit values.
constexpr int32_t kScriptCoordinateMin = -32768;
constexpr int32_t kScriptCoordinateMax = 32767;

// Parses a whole script. On a bad token gives false, leaves script empty and sets error to
// one line naming the place: `NAME:LINE: unknown token "foo"`.
bool parseKeyScript(std::string_view text, std::string_view name, KeyScript& script,
                    std::string& error);

// Reads the file at path and parses it; an unreadable file is an error too.
bool loadKeyScript(const std::string& path, KeyScript& script, std::string& error);

}  // namespace zukei
