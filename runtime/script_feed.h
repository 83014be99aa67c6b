// A key script's tokens played as the lesson's passes, as a headless run and a page that
// follows a class board play them. The script names the passes itself: a key or "none" is
// one, and the mouse tokens and touches before it are released with it, to become current
// with that pass. Tokens may be appended while it plays (a board that grows).
#pragma once

#include <cstddef>
#include <utility>

#include "key_script.h"
#include "platform.h"

namespace zukei {

class ScriptFeed {
 public:
  // touchUnit: output pixels per screen unit, where a touch lands.
  explicit ScriptFeed(KeyScript script = {}, double touchUnit = 1)
      : script_(std::move(script)), touchUnit_(touchUnit) {}

  void append(const ScriptToken& token) { script_.push_back(token); }
  size_t size() const { return script_.size(); }
  size_t taken() const { return next_; }
  bool allTaken() const { return next_ == script_.size(); }
  // Between a pass's mouse tokens and its key or "none".
  bool midPass() const { return midPass_; }

  // Releases the tokens up to and with the next key, "none" or touch.
  void release();
  // The next released token as an event; false when none is released.
  bool take(PlatformEvent& event);

 private:
  PlatformEvent eventOf(const ScriptToken& token) const;

  KeyScript script_;
  double touchUnit_;
  size_t next_ = 0;
  size_t released_ = 0;  // tokens before this one may be taken
  bool midPass_ = false;
};

}  // namespace zukei
