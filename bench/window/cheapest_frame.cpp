// The cheapest frame an SDL program can show, the baseline of the window benchmark: on
// every key or click it fills the whole window surface with one byte value and presents
// it, with the same SDL settings as zukei's window (the window surface, no GL). Runs until
// closed.
#include <SDL.h>

#include <cstring>

int main(int, char**) {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("cheapest frame", SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, 640, 445, SDL_WINDOW_RESIZABLE);
  if (window == nullptr) return 1;
  unsigned char value = 0;
  const auto present = [&] {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr) return;
    std::memset(surface->pixels, value, size_t(surface->pitch) * size_t(surface->h));
    value = static_cast<unsigned char>(value + 37);
    SDL_UpdateWindowSurface(window);
  };
  present();
  SDL_Event event;
  while (SDL_WaitEvent(&event)) {
    if (event.type == SDL_QUIT) break;
    if (event.type == SDL_KEYDOWN || event.type == SDL_MOUSEBUTTONDOWN) present();
    if (event.type == SDL_WINDOWEVENT && (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                                          event.window.event == SDL_WINDOWEVENT_EXPOSED)) {
      present();
    }
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
