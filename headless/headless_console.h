// The console of a headless run: draws onto the screen model like every console, and takes
// its keyboard and mouse from a key script. When the script runs out the run ends
// (RunEnded{0}); a stop request (a signal in the app) ends it at the next operation.
//
// Supports: every key as a script token, the pointer and its left button (move, press,
// release), touches on the key bar and the picture (touch, lift); no right button, no full
// screen; a fault is the caller's to report.
#pragma once

#include <csignal>

#include "drawing_console.h"
#include "key_bar_frame.h"
#include "key_bar_painter.h"
#include "key_script.h"
#include "script_input.h"

namespace zukei {

// What a headless run shows: the picture alone at a scale, as before, or with the key bar
// beside it, or on a screen of a size of its own.
struct HeadlessOutput {
  double scale = 1;  // pixels per horizontal world unit, when no size is given
  int width = 0;     // a screen of width x height pixels; 0: none
  int height = 0;
  bool keyBar = false;
  KeyBarPlace place = KeyBarPlace::Auto;  // the bar's edge on a screen of its own size

  bool wholeScreen() const { return keyBar || width > 0; }
};

class HeadlessConsole : public DrawingConsole, private ScriptTouches {
 public:
  explicit HeadlessConsole(KeyScript script, const HeadlessOutput& output = {});

  // While *flag is non-zero, the next operation that checks it throws
  // RunEnded{128 + *flag} (flag holds a signal number).
  void stopWhen(const volatile std::sig_atomic_t* flag) { stop_ = flag; }

  // The output as it stands: the picture at the scale, or the whole screen with the bar.
  void composeOutput(Image& out);
  const KeyBarFrame& frame() const { return frame_; }

  ZUKEI_INPUT_OPERATIONS(ZUKEI_OVERRIDE_OPERATION)
  void PbCheckTrapMsg() override { checkStop(); }

 private:
  void checkStop() const {
    if (stop_ && *stop_) throw RunEnded{128 + *stop_};
  }
  // A script's touch lands at (x, y) screen units: pixels of the screen at scale 1.
  TouchOutcome touch(int32_t x, int32_t y) override;
  TouchOutcome lift() override;

  HeadlessOutput output_;
  ScriptInput input_;
  KeyBarFrame frame_;
  FrameComposer composer_;
  const volatile std::sig_atomic_t* stop_ = nullptr;
};

}  // namespace zukei
