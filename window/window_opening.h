// Opening the window: the video driver (refusing an off-screen one), SDL's hints, the
// character set its titles go through, and a window sized for the scale asked or the
// largest that fits the screen, with the key bar beside the picture when it is shown.
#pragma once

#include <SDL.h>

#include "window_platform.h"

namespace zukei {

// Throws WindowUnavailable when no window can be opened.
SDL_Window* openWindow(const WindowSettings& settings);
void closeWindow(SDL_Window* window);
// A little under one refresh of the window's display, in milliseconds, so that timer
// jitter never skips a whole frame.
double frameMilliseconds(SDL_Window* window);

}  // namespace zukei
