// Puts the runtime's frames into a window surface: the screen draws what changed straight
// into it, in the surface's own pixel format, and only the changed rectangles go to the
// display. Nothing is drawn into the surface between frames, so an exposed window only
// needs it shown again.
#pragma once

#include <optional>

#include "platform.h"

struct SDL_Window;
struct SDL_Surface;

namespace zukei {

class SurfacePresenter {
 public:
  void present(SDL_Window* window, const FrameUpdate& frame);
  // The last frame again, after the window lost its contents.
  void reshow(SDL_Window* window);

 private:
  // Brings the picture in the surface up to date (all of it when whole); gives the part of
  // the picture that changed.
  PixelRect drawInto(SDL_Surface* surface, const FrameUpdate& frame, bool whole);
  // The bar into its place, whole or only what changed since it last went out.
  PixelRect blitBar(SDL_Surface* surface, const FrameUpdate& frame, bool whole);
  // An image lying at `at` on the output onto the surface: the part `part` of it, or all.
  PixelRect blitImage(SDL_Surface* surface, const Image& picture, const PixelRect& at,
                      std::optional<PixelRect> part = std::nullopt);

  SDL_Surface* surface_ = nullptr;  // the window surface the frame was last drawn into
  Image fallback_;                 // the picture, for a surface the screen cannot draw into
};

}  // namespace zukei
