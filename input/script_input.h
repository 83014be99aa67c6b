// The keyboard and mouse of a headless run, played from a key script.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "key_script.h"

namespace zukei {

// What a finger does where it lands: a key bar button's key, the pen, or nothing for the
// lesson (the bar's handle, its panel, its own buttons).
struct TouchOutcome {
  enum class Kind { Key, Pen, Nothing } kind = Kind::Nothing;
  std::string key;      // Key
  int32_t x = 0, y = 0; // Pen: the pointer in the units PfMOUSE1 gives
  bool down = false;    // Pen: the button after the event
};

// Decides what the script's touches do; the headless console asks its key bar.
class ScriptTouches {
 public:
  virtual ~ScriptTouches() = default;
  virtual TouchOutcome touch(int32_t x, int32_t y) = 0;
  virtual TouchOutcome lift() = 0;
};

// Thrown by the input operations when the script's next token is undo, redo or step: words
// for the lesson's record (record/recording_console.h acts on them), so the input operation
// stops there and is asked again once the word has been handled. The token is taken.
struct RecordWordMet {
  ScriptToken::Kind word;
};

class ScriptInput {
 public:
  explicit ScriptInput(KeyScript script) : script_(std::move(script)) {}

  // Where "touch" and "lift" go. Without one a touch is the pen at (X, Y) in the picture's
  // units: "touch X Y" is "move X Y press", "lift" is "release".
  void setTouches(ScriptTouches* touches) { touches_ = touches; }

  // PfINKEY24: applies the mouse tokens up to the next key or "none" and takes that token:
  // its key, or the empty text for "none". A touch on a bar button counts as its key.
  std::string pollKey();
  // PfINPUT241: applies mouse tokens and passes over "none" up to the next key, and gives it.
  std::string waitKey();
  // Both throw RunEnded{0} when no token is left to take, and RecordWordMet at an undo,
  // redo or step.

  // PfMOUSE1: axis 0 x, 1 y; PfMOUSE2: button 0 (left) -1 while down, else 0.
  int32_t pointer(int32_t axis) const;
  int32_t button(int32_t button) const;

  // Tokens not yet taken.
  size_t remaining() const { return script_.size() - next_; }

 private:
  // Plays one token: gives Key with its text for a key (or a touch that is one), Pointer
  // for a token that moved the mouse or did nothing, None for "none".
  enum class Played { Key, Pointer, None };
  Played play(const ScriptToken& token, std::string& key);
  TouchOutcome touchOutcome(const ScriptToken& token);

  KeyScript script_;
  size_t next_ = 0;
  int32_t x_ = 0;
  int32_t y_ = 0;
  bool leftDown_ = false;
  ScriptTouches* touches_ = nullptr;
};

}  // namespace zukei
