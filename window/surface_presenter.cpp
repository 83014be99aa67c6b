#include "surface_presenter.h"

#include <SDL.h>

namespace zukei {
namespace {

// The screen's description of a surface's pixels, when it is one the screen can draw into:
// 32 bits a pixel, each of red, green and blue a whole byte.
bool frameFormat(const SDL_PixelFormat& format, PixelFormat& out) {
  if (format.BytesPerPixel != 4) return false;
  const auto byteAt = [](Uint32 mask, Uint8 shift) { return mask == (Uint32(0xFF) << shift); };
  if (!byteAt(format.Rmask, format.Rshift) || !byteAt(format.Gmask, format.Gshift) ||
      !byteAt(format.Bmask, format.Bshift)) {
    return false;
  }
  out = {format.Rshift, format.Gshift, format.Bshift, format.Amask};
  return true;
}

SDL_Rect sdlRect(const PixelRect& box) { return {box.left, box.top, box.width(), box.height()}; }

}  // namespace

void SurfacePresenter::present(SDL_Window* window, const FrameUpdate& frame) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (surface == nullptr) return;
  // A new surface (after a resize) holds nothing of the picture.
  const bool whole = frame.whole || surface != surface_;
  if (whole) {
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    surface_ = surface;
  }
  // Only what changed: the part of the picture the lesson drew over, the bar after a press.
  SDL_Rect places[2];
  int changed = 0;
  const Viewport& viewport = frame.layout.picture;
  if (whole || frame.picture) {
    const PixelRect picture = drawInto(surface, frame, whole);
    if (!picture.empty()) {
      places[changed++] = sdlRect(picture.moved(viewport.area.left, viewport.area.top));
    }
  }
  const PixelRect bar = blitBar(surface, frame, whole);
  if (!bar.empty()) places[changed++] = sdlRect(bar);
  // A panel and a message come only with a whole frame: they go over the picture, last.
  if (!frame.overlayPlace.empty()) blitImage(surface, frame.overlay, frame.overlayPlace);
  if (!frame.messagePlace.empty()) blitImage(surface, frame.message, frame.messagePlace);
  if (whole) {
    SDL_UpdateWindowSurface(window);
  } else if (changed > 0) {
    SDL_UpdateWindowSurfaceRects(window, places, changed);
  }
}

PixelRect SurfacePresenter::drawInto(SDL_Surface* surface, const FrameUpdate& frame, bool whole) {
  // The surface itself is the frame: the screen draws what changed straight into it, in its
  // own pixel format, so nothing is converted or copied on the way to the display.
  const Viewport& viewport = frame.layout.picture;
  PixelFormat format;
  const bool fits = viewport.area.right <= surface->w && viewport.area.bottom <= surface->h;
  if (fits && frameFormat(*surface->format, format) && SDL_LockSurface(surface) == 0) {
    const PixelBuffer pixels{static_cast<uint8_t*>(surface->pixels) +
                                 size_t(viewport.area.top) * size_t(surface->pitch) +
                                 size_t(viewport.area.left) * 4,
                             viewport.area.width(), viewport.area.height(), size_t(surface->pitch),
                             format};
    const PixelRect changed = frame.screen.update(viewport.scale, pixels, whole);
    SDL_UnlockSurface(surface);
    fallback_ = Image{};
    return changed;
  }
  // Any other surface: an RGBA frame of our own, its changed part converted by SDL.
  const PixelRect changed = frame.screen.update(viewport.scale, fallback_);
  const PixelRect copied = whole ? PixelRect{0, 0, fallback_.width, fallback_.height} : changed;
  if (copied.empty()) return changed;
  SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormatFrom(
      fallback_.rgba.data(), fallback_.width, fallback_.height, 32, fallback_.width * 4,
      SDL_PIXELFORMAT_RGBA32);
  if (picture == nullptr) return copied;
  SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_NONE);
  SDL_Rect from = sdlRect(copied);
  SDL_Rect to = sdlRect(copied.moved(viewport.area.left, viewport.area.top));
  SDL_BlitSurface(picture, &from, surface, &to);
  SDL_FreeSurface(picture);
  return copied;
}

void SurfacePresenter::reshow(SDL_Window* window) {
  if (surface_ == nullptr || SDL_GetWindowSurface(window) != surface_) return;
  SDL_UpdateWindowSurface(window);
}

PixelRect SurfacePresenter::blitBar(SDL_Surface* surface, const FrameUpdate& frame, bool whole) {
  const FrameLayout& layout = frame.layout;
  // After a press only the buttons whose look changed go out, not the whole panel.
  const PixelRect area = whole ? layout.bar : frame.barChange;
  return blitImage(surface, frame.bar, layout.bar, area);
}

PixelRect SurfacePresenter::blitImage(SDL_Surface* surface, const Image& picture,
                                      const PixelRect& at, std::optional<PixelRect> part) {
  const PixelRect area = part ? *part : at;
  if (picture.width == 0 || picture.height == 0 || area.empty()) return PixelRect{};
  SDL_Rect place = sdlRect(area);
  SDL_Rect source = sdlRect(area.moved(-at.left, -at.top));
  SDL_Surface* image = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<uint8_t*>(picture.rgba.data()), picture.width, picture.height, 32,
      picture.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (image == nullptr) return area;
  SDL_SetSurfaceBlendMode(image, SDL_BLENDMODE_NONE);
  SDL_BlitSurface(image, &source, surface, &place);
  SDL_FreeSurface(image);
  return area;
}

}  // namespace zukei
