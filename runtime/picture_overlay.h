// What a front end lays over the picture beside the lesson (a class room's join code, the
// boards handed in, one of them full size) and the panel keys and presses it takes. The
// runtime asks it at each frame, and tells it each input the lesson took. Its own threads
// may change what it shows; it then wakes the platform's wait, and its revision changes.
#pragma once

#include <cstdint>
#include <string>

#include "key_bar_layout.h"
#include "key_bar_table.h"
#include "platform.h"
#include "screen_types.h"

namespace zukei {

class PictureOverlay {
 public:
  virtual ~PictureOverlay() = default;

  // Changes whenever what paint() gives would change (it may be read from any state).
  virtual uint64_t revision() = 0;
  // What lies over the picture for this layout: image, its top-left pixel at place on the
  // output; an empty place when nothing does.
  virtual void paint(const FrameLayout& layout, Image& image, PixelRect& place) = 0;
  // A panel key; true when it was taken.
  virtual bool takePanelKey(PanelKey key) = 0;
  // Whether it holds the lesson's keys and the pointer now (a list to choose from, another
  // board shown): then they come here instead of going to the lesson.
  virtual bool holdsInput() = 0;
  virtual void takeKey(const std::string& key) = 0;
  // A press of the left button at output pixel (x, y): true when it was the overlay's.
  virtual bool takePress(double x, double y) = 0;
  // A line for the picture that came since the last call, or "".
  virtual std::string takeLine() = 0;
  // What the bar's 配信 and 提出 show of it now.
  virtual KeyBarClass barClass() = 0;
  // Each input the lesson took, as Platform::inputTaken tells it.
  virtual void inputTaken(const std::string& key, int32_t x, int32_t y, bool left) = 0;
};

}  // namespace zukei
