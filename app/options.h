// The command line of zukei.
#pragma once

#include <string>

namespace zukei {

struct Options {
  bool help = false;
  bool headless = false;
  std::string keys;      // --keys SCRIPT (headless)
  std::string logCalls;  // --log-calls FILE (headless)
  std::string png;       // --png FILE (headless)
  std::string saveRecord;  // --save-record FILE (headless)
  std::string play;         // --play FILE: a prepared record played step by step
  bool noRecord = false;    // --no-record (headless): no record kept
  double scale = 0;      // --scale N; 0: headless 1, window the largest that fits
  bool fullscreen = false;  // --fullscreen (window)
  bool keyBar = false;      // --key-bar: show the key bar from the start
  bool keyBarHandle = false;  // --key-bar-handle (headless): only its handle, as on a PC with a mouse
  std::string keyBarSide;   // --key-bar-side left|right|bottom: where the bar goes; "": default
  std::string open;         // FILE (window): a saved board (a PNG) or a key script to open
  int width = 0;            // --size WxH (headless): the screen the PNG shows; 0: none
  int height = 0;
};

}  // namespace zukei
