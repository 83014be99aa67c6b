#include "parallel_tiles.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace zukei {

std::vector<PixelRect> tilesOf(const PixelRect& region, int width, int height) {
  std::vector<PixelRect> tiles;
  if (region.empty()) return tiles;
  for (int top = region.top; top < region.bottom; top += height)
    for (int left = region.left; left < region.right; left += width)
      tiles.push_back({left, top, std::min(left + width, region.right),
                       std::min(top + height, region.bottom)});
  return tiles;
}

unsigned usefulThreads(unsigned most) {
#ifdef __EMSCRIPTEN__
  (void)most;
  return 1;
#else
  return std::clamp(std::thread::hardware_concurrency(), 1u, std::max(most, 1u));
#endif
}

void forEachInParallel(size_t count, unsigned threads, const std::function<void(size_t)>& work) {
  std::atomic<size_t> next{0};
  const auto run = [&] {
    for (size_t index = next++; index < count; index = next++) work(index);
  };
#ifndef __EMSCRIPTEN__
  std::vector<std::thread> helpers;
  const size_t wanted = std::min<size_t>(threads, count);
  for (size_t i = 1; i < wanted; ++i) helpers.emplace_back(run);
  run();
  for (std::thread& helper : helpers) helper.join();
#else
  (void)threads;
  run();
#endif
}

}  // namespace zukei
