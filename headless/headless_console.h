// The console of a headless run: the runtime on a key script (script_platform.h), the
// picture drawn onto the screen model like every console's and written out at the end.
//
// Supports: every key as a script token, the pointer and its left button (move, press,
// release), touches on the key bar and the picture (touch, lift); no right button, no full
// screen; a fault is the caller's to report.
#pragma once

#include <csignal>

#include "key_script.h"
#include "runtime_console.h"
#include "script_platform.h"

namespace zukei {

class HeadlessConsole : private ScriptPlatform, public RuntimeConsole {
 public:
  explicit HeadlessConsole(KeyScript script, const HeadlessOutput& output = {});

  using ScriptPlatform::remaining;
  using ScriptPlatform::stopWhen;

  // The output as it stands: the picture at the scale, or the whole screen with the bar.
  void composeOutput(Image& out);

 private:
  HeadlessOutput output_;
};

}  // namespace zukei
