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
//   none*N               N polls that find no key (N from 1), as a record keeps idle runs
//   undo redo            the record's last action taken back / put back again
//   step                 ends a step of a prepared lesson here
//
// Tokens are separated by white space; a "#" at the start of a line or after white space
// begins a comment that runs to the end of the line. A UTF-8 byte-order mark is skipped.
//
// A script is read and checked whole before a run starts, so it is held in memory: each
// token takes a few bytes, and a script may hold at most kMaxScriptBytes of text and
// kMaxScriptTokens tokens.
#pragma once

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "board_refusal.h"
#include "record_command.h"

namespace zukei {

// The pointer's range: PfMOUSE1 reports 16-bit values.
constexpr int32_t kScriptCoordinateMin = -32768;
constexpr int32_t kScriptCoordinateMax = 32767;

// What a script may hold: a file of random bytes or an endless device is refused early
// instead of filling the memory.
constexpr size_t kMaxScriptBytes = size_t(64) << 20;  // 64 MiB
constexpr size_t kMaxScriptTokens = 10'000'000;

// Six bytes: a key is one character, a coordinate fits 16 bits.
struct ScriptToken {
  enum class Kind : uint8_t {
    Key, None, Move, Press, Release, Touch, Lift, Undo, Redo, Step, Next, Previous,
    Clear  // no word of a script: a followed class board starts again, empty (its "open")
  };
  Kind kind = Kind::None;
  char key = 0;           // Key: its one character
  int16_t x = 0, y = 0;   // Move: the pointer's new place; Touch: where the finger lands

  bool isKey() const { return kind == Kind::Key; }
  bool isMouse() const {
    return kind == Kind::Move || kind == Kind::Press || kind == Kind::Release;
  }
  bool isTouch() const { return kind == Kind::Touch || kind == Kind::Lift; }
  // undo, redo and step: words for the lesson's record, not input for the lesson.
  bool isRecordWord() const {
    return kind == Kind::Undo || kind == Kind::Redo || kind == Kind::Step ||
           kind == Kind::Next || kind == Kind::Previous || kind == Kind::Clear;
  }
  // The key as the console gives it: its one-character text, "" for any other token.
  std::string keyText() const { return isKey() ? std::string(1, key) : std::string(); }
};
static_assert(sizeof(ScriptToken) == 6);

using KeyScript = std::vector<ScriptToken>;

// The word that stands for the token in a script: "right", "a", "move 3 4", ...; a key no
// word names (never one the lesson is given) is "none".
std::string scriptWord(const ScriptToken& token);

// Parses a whole script. On a bad token gives false, leaves script empty and sets error to
// one line naming the place: `NAME:LINE: unknown token "foo"`. Tokens are shown as they
// are written, escaped as in the call log; bytes that are not valid UTF-8 pass unchanged,
// for the one who prints the message to escape.
bool parseKeyScript(std::string_view text, std::string_view name, KeyScript& script,
                    std::string& error);

// The token as a script writes it: "right", "none", "move 10 20", "a".
std::string scriptWord(const ScriptToken& token);

// Reads the file at path and parses it; an unreadable file or one larger than
// kMaxScriptBytes is an error too. A PNG file is read for the record in its text chunk
// (kRecordPngKeyword): a PNG without one, or with a damaged one, is an error. Waiting for the file (a FIFO without a writer, a slow
// device) ends when *stop becomes non-zero: then it gives false with error "stopped".
bool loadKeyScript(const std::string& path, KeyScript& script, std::string& error,
                   const volatile std::sig_atomic_t* stop = nullptr, BoardRefusal* why = nullptr,
                   long long* line = nullptr);

// A file's bytes as loadKeyScript takes them once read: a PNG's record or a key script, name
// standing for the file in error. On false, *why (when given) says what kind of fault it is
// and *line the script's line with the error (0 for none).
bool parseBoardFile(std::string_view content, std::string_view name, KeyScript& script,
                    std::string& error, BoardRefusal* why = nullptr, long long* line = nullptr);

}  // namespace zukei
