// The keyboard and mouse of a headless run, played from a key script.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "key_script.h"

namespace zukei {

class ScriptInput {
 public:
  explicit ScriptInput(KeyScript script) : script_(std::move(script)) {}

  // PfINKEY24: applies the mouse tokens up to the next key or "none" and takes that token:
  // its key, or the empty text for "none".
  std::string pollKey();
  // PfINPUT241: applies mouse tokens and passes over "none" up to the next key, and gives it.
  std::string waitKey();
  // Both throw RunEnded{0} when no token is left to take.

  // PfMOUSE1: axis 0 x, 1 y; PfMOUSE2: button 0 (left) -1 while down, else 0.
  int32_t pointer(int32_t axis) const;
  int32_t button(int32_t button) const;

  // Tokens not yet taken.
  size_t remaining() const { return script_.size() - next_; }

 private:
  void apply(const ScriptToken& token);

  KeyScript script_;
  size_t next_ = 0;
  int32_t x_ = 0;
  int32_t y_ = 0;
  bool leftDown_ = false;
};

}  // namespace zukei
