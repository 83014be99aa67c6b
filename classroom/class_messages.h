// What travels through a class room, and how a receiving device checks it. Every message
// comes from the network and is untrusted: it is refused, with the reason, unless it is
// short enough, well formed and in order; a refused message changes nothing.
//
//   board action   "N\n" then the action in key-script words (N = 1, 2, ... in order)
//   hand-in        "NAME\n" then the pupil's whole record in key-script words
//
// The words are those of the lesson's pass inputs: keys, none (none*N), move, press,
// release, and the record's undo, redo and step. A board action that holds undo or redo
// holds that one word alone; "open" alone starts the board again (an empty record, the
// pointer at the origin with the button up), and the opened board's record follows as
// actions. A touch is a place on one device's screen, not an input of the lesson, and next
// and previous play a prepared record that no message carries: both are refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "key_script.h"

namespace zukei {

constexpr size_t kMaxActionBytes = 64 * 1024;
constexpr size_t kMaxHandInBytes = 512 * 1024;
constexpr size_t kMaxHandInNameBytes = 60;

struct BoardAction {
  uint64_t number = 0;
  std::string words;
  bool opens = false;  // "open": the board starts again
};

constexpr std::string_view kOpenWord = "open";

struct HandIn {
  std::string name;
  std::string record;
};

std::string encodeAction(uint64_t number, std::string_view words);
std::string encodeHandIn(std::string_view name, std::string_view record);

// Checks words as a record's: parses them into script, refusing touches (another screen's
// words) and next and previous; why says what is wrong.
bool checkRecordWords(std::string_view words, KeyScript& script, std::string& why);

// A board action: at most kMaxActionBytes, a number, at least one word; undo or redo alone,
// or "open" alone.
bool decodeAction(std::string_view payload, BoardAction& action, std::string& why);
// A hand-in: at most kMaxHandInBytes, a name of printable UTF-8 text of at most
// kMaxHandInNameBytes, a record.
bool decodeHandIn(std::string_view payload, HandIn& handIn, std::string& why);
// A name a pupil typed: trimmed, and valid as decodeHandIn wants it.
bool validHandInName(std::string_view name);

}  // namespace zukei
