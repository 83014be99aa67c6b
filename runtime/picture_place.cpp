#include "picture_place.h"

#include <algorithm>
#include <cmath>

#include "screen.h"

namespace zukei {
namespace {

// The picture's height in world units at scale 1.
const double kDisplayHeight = kWorldHeight / kVerticalFactor;

}  // namespace

double largestScale(int width, int height) {
  const auto fits = [&](double scale) {
    return Screen::imageWidth(scale) <= width && Screen::imageHeight(scale) <= height;
  };
  // The image sizes round, so the scale that fills one side exactly may fit the other too.
  // The width's comes first: a window made for a scale gets that very scale back, not one
  // a hair larger that fills the last pixel row.
  const double byWidth = width / double(kWorldWidth);
  const double byHeight = height / kDisplayHeight;
  if (fits(byWidth)) return byWidth;
  if (fits(byHeight)) return byHeight;
  double scale = std::max(std::min(byWidth, byHeight), kMinComposeScale);
  while (scale > kMinComposeScale && !fits(scale)) {
    scale = std::max(kMinComposeScale, scale - 1.0 / 1024);
  }
  return scale;
}

Viewport fitPicture(int outputWidth, int outputHeight) {
  Viewport viewport;
  viewport.scale = largestScale(outputWidth, outputHeight);
  const int width = Screen::imageWidth(viewport.scale);
  const int height = Screen::imageHeight(viewport.scale);
  viewport.area = PixelRect::sized(std::max(0, (outputWidth - width) / 2),
                                   std::max(0, (outputHeight - height) / 2), width, height);
  return viewport;
}

int32_t maxPointerY() { return int32_t((kWorldHeight - 1) / kVerticalFactor); }

PointerUnits pointerUnits(const Viewport& viewport, double pixelX, double pixelY) {
  const double x = std::floor((pixelX - viewport.area.left) / viewport.scale);
  const double y = std::floor((pixelY - viewport.area.top) / viewport.scale);
  // A position that is no number (a page event with a size still unknown) reads as 0.
  const auto clamped = [](double value, double highest) {
    return int32_t(value >= 0 ? std::min(value, highest) : 0);
  };
  return {clamped(x, kWorldWidth - 1.0), clamped(y, double(maxPointerY()))};
}

}  // namespace zukei
