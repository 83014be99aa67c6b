// The console of a headless run: draws onto the screen model like every console, and takes
// its keyboard and mouse from a key script. When the script runs out the run ends
// (RunEnded{0}); a stop request (a signal in the app) ends it at the next operation.
//
// Supports: every key as a script token, the pointer and its left button (move, press,
// release); no right button, no full screen; a fault is the caller's to report.
#pragma once

#include <csignal>

#include "drawing_console.h"
#include "key_script.h"
#include "script_input.h"

namespace zukei {

class HeadlessConsole : public DrawingConsole {
 public:
  explicit HeadlessConsole(KeyScript script) : input_(std::move(script)) {}

  // While *flag is non-zero, the next operation that checks it throws
  // RunEnded{128 + *flag} (flag holds a signal number).
  void stopWhen(const volatile std::sig_atomic_t* flag) { stop_ = flag; }

  ZUKEI_INPUT_OPERATIONS(ZUKEI_OVERRIDE_OPERATION)
  void PbCheckTrapMsg() override { checkStop(); }

 private:
  void checkStop() const {
    if (stop_ && *stop_) throw RunEnded{128 + *stop_};
  }

  ScriptInput input_;
  const volatile std::sig_atomic_t* stop_ = nullptr;
};

}  // namespace zukei
